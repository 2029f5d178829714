#!/usr/bin/env bash
# Runs the Windows test programs under Wine, in a fresh Wine prefix made for this run and removed
# afterwards. Kovelin.dll is registered with regsvr32 first, as an installer would, and the mail
# client's add-in key is checked; it is unregistered after the tests, and the key must be gone.
# With a second folder, the 32-bit Kovelin.dll built there goes through a round trip with Wine's
# 32-bit regsvr32 and its server tests run as a 32-bit program, as a 32-bit mail client loads
# it; without Wine's 32-bit side (wine32:i386) that part is skipped and says so. Fails when any
# step fails.
set -euo pipefail
bin="${1:?usage: run-under-wine.sh BUILD-WINDOWS-DIR/bin [BUILD-WINDOWS32-DIR/bin]}"
bin32="${2:-}"
prefix="$(mktemp -d)"
trap 'wineserver -k >/dev/null 2>&1 || true; rm -rf "$prefix"' EXIT
export WINEPREFIX="$prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
wineboot --init >/dev/null 2>&1 || true
status=0

addin='HKCU\Software\Microsoft\Office\Outlook\Addins\Kovelin.dsrBrastow'
# Registered as an installer would before the tests run; unregistered once they are done.
echo "== regsvr32 Kovelin.dll (Wine)"
if wine regsvr32 /s "$bin/Kovelin.dll" && wine reg query "$addin" /v LoadBehavior | grep -q 0x3; then
  echo "registered, add-in key written"
else
  echo "!! regsvr32 of Kovelin.dll failed under Wine"
  status=1
fi

# The 32-bit side of a 64-bit prefix: its own regsvr32 and reg, and the registry view it sees.
if [ -n "$bin32" ]; then
  sys32='C:\windows\syswow64'
  if wine "$sys32\\cmd.exe" /c exit 0 >/dev/null 2>&1; then
    echo "== regsvr32 Kovelin.dll, 32-bit (Wine)"
    if wine "$sys32\\regsvr32.exe" /s "$bin32/Kovelin.dll" &&
      wine "$sys32\\reg.exe" query "$addin" /v LoadBehavior | grep -q 0x3 &&
      wine "$sys32\\regsvr32.exe" /u /s "$bin32/Kovelin.dll" &&
      ! wine "$sys32\\reg.exe" query "$addin" >/dev/null 2>&1; then
      echo "registered, add-in key written, unregistered, add-in key gone"
    else
      echo "!! 32-bit regsvr32 of Kovelin.dll failed under Wine"
      status=1
    fi
    echo "== com_server_wine_tests, 32-bit (Wine)"
    if ! wine "$bin32/com_server_wine_tests.exe"; then
      echo "!! 32-bit com_server_wine_tests failed under Wine"
      status=1
    fi
  else
    echo "== 32-bit Kovelin.dll built, not run: no 32-bit Wine here (wine32:i386 and a kernel that runs i386)"
  fi
fi

# The add-in's windows are real dialogs answered by a person the tests play, so every program runs
# with a desktop: a virtual X server for each, with the Wine session restarted on it. Screenshots
# go to tests/windows/artifacts.
artifacts="$(cd "$(dirname "$0")" && pwd)/artifacts"
mkdir -p "$artifacts"
windows_artifacts="$(winepath -w "$artifacts" 2>/dev/null)"
# No window manager runs there: Wine draws the frames and captions itself.
wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1 || true
wineserver -k >/dev/null 2>&1 || true
wineserver -w >/dev/null 2>&1 || true
for test in base_tests contract_tests larkspan_wine_tests module_wine_tests com_server_wine_tests \
  dispatch_wine_tests event_sink_wine_tests host_backend_wine_tests addin_wine_tests \
  addin_scenario_wine_tests standin_session_wine_tests dialog_wine_tests window_session_wine_tests \
  tab_control_wine_tests mail_window_wine_tests options_page_wine_tests; do
  echo "== $test (Wine, Xvfb)"
  if ! KOVELIN_ARTIFACTS="$windows_artifacts" \
    xvfb-run -a -s "-screen 0 1280x1024x24" wine "$bin/$test.exe"; then
    echo "!! $test failed under Wine"
    status=1
  fi
  wineserver -k >/dev/null 2>&1 || true
  wineserver -w >/dev/null 2>&1 || true
done

echo "== regsvr32 /u Kovelin.dll (Wine)"
if wine regsvr32 /u /s "$bin/Kovelin.dll" && ! wine reg query "$addin" >/dev/null 2>&1; then
  echo "unregistered, add-in key gone"
else
  echo "!! regsvr32 /u of Kovelin.dll failed under Wine"
  status=1
fi
exit $status
