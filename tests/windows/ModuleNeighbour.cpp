// A library that only the add-in's own folder holds: the program's folder and the system's do not.
extern "C" __declspec(dllexport) int NeighbourAnswer() { return 42; }
