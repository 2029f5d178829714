#!/usr/bin/env bash
# Runs the Windows test programs under Wine, in a fresh Wine prefix made for this run and removed
# afterwards. Kovelin.dll is first registered and unregistered with regsvr32, as an installer
# would, and the mail client's add-in key is checked in between. Fails when any step fails.
set -euo pipefail
bin="${1:?usage: run-under-wine.sh BUILD-WINDOWS-DIR/bin}"
prefix="$(mktemp -d)"
trap 'wineserver -k >/dev/null 2>&1 || true; rm -rf "$prefix"' EXIT
export WINEPREFIX="$prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
wineboot --init >/dev/null 2>&1 || true
status=0

addin='HKCU\Software\Microsoft\Office\Outlook\Addins\Kovelin.dsrBrastow'
echo "== regsvr32 Kovelin.dll (Wine)"
if wine regsvr32 /s "$bin/Kovelin.dll" && wine reg query "$addin" /v LoadBehavior | grep -q 0x3 &&
  wine regsvr32 /u /s "$bin/Kovelin.dll" && ! wine reg query "$addin" >/dev/null 2>&1; then
  echo "registered, add-in key written, unregistered, add-in key gone"
else
  echo "!! regsvr32 of Kovelin.dll failed under Wine"
  status=1
fi

for test in base_tests contract_tests larkspan_wine_tests module_wine_tests com_server_wine_tests \
  dispatch_wine_tests event_sink_wine_tests host_backend_wine_tests addin_wine_tests \
  addin_scenario_wine_tests; do
  echo "== $test (Wine)"
  if ! wine "$bin/$test.exe"; then
    echo "!! $test failed under Wine"
    status=1
  fi
done
exit $status
