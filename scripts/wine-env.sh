# Sourced by the jobs: a Wine prefix of the project's own inside the build folder, made
# once, without the Mono and Gecko installers (nothing here needs them).
: "${top:?set top to the project folder before sourcing wine-env.sh}"
export WINEPREFIX="$top/build/wineprefix"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  mkdir -p "$WINEPREFIX"
  wineboot -i >/dev/null 2>&1 || true
fi
# One wineserver for the whole job, so that each program starts quickly. It and Wine's own
# services would outlive the job and hold its output open, so they end with it.
wineserver -p >/dev/null 2>&1 || true
# Wine's services start with the first program and would hold on to that program's output
# (a test's pipe, say) until they end: start them here, away from any output.
wineboot >/dev/null 2>&1 </dev/null || true
trap 'wineserver -k >/dev/null 2>&1 || true' EXIT
