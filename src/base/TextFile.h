// Text files as the system writes them: 8-bit Windows-1252 text with CR LF line ends. Paths and
// lines are UTF-8 inside the program. Failures raise VB's file errors (53 File not found,
// 76 Path not found, 75 Path/File access error) so that handlers log them like any other.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace kov {

// A UTF-8 path as the file system's path type.
std::filesystem::path FsPath(const std::string& utf8Path);

// A text file the system reads (a keyword list, a script's file) is a few thousand lines at most.
inline constexpr uint64_t kLargestTextFile = 16 * 1024 * 1024;

// Reads every line; CR LF, a lone LF and a lone CR all end a line, as VB's Line Input reads them.
// Only a plain file is read: anything else, or nothing at the path, raises 53 File not found; a
// file larger than `limit` bytes, or one that cannot be read, raises 75 Path/File access error.
std::vector<std::string> ReadTextLines(const std::string& path, uint64_t limit = kLargestTextFile);

// A name beside `path` for a file that is written and then renamed over it: different in every
// process, so that two programs writing the same file never share one.
std::string TemporaryNameFor(const std::string& path);

// Replaces the file's contents with the lines, each ended by CR LF. The lines are written to a
// temporary name and renamed over the file, so that on any failure the old file stays as it was.
void WriteTextLines(const std::string& path, const std::vector<std::string>& lines);

// Appends one line ended by CR LF, creating the file when it is missing.
void AppendTextLine(const std::string& path, const std::string& line);

}  // namespace kov
