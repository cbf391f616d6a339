# The settings of the WebAssembly build, sourced by the web scripts:
#   ORBITS_WEB_CACHE    where the built libraries and Emscripten's cache live
#                       (outside the tree; default ~/.cache/orbits-web)
#                       Emscripten's own system libraries come prebuilt
#                       with Debian's package (its frozen cache in
#                       /usr/share/emscripten/cache), so nothing is built there
#   ORBITS_WEB_SYSROOT  the libraries built by scripts/setup-web, in a folder
#                       named by the compiler, the source versions and the
#                       script that builds them
#   NODE_PATH           Debian's Node modules, which emcc needs (acorn) when
#                       the node on PATH is not Debian's own
_web_here=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
export ORBITS_WEB_CACHE=${ORBITS_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/orbits-web}
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
_web_key=$(
  {
    dpkg-query -W -f='${Version}\n' emscripten 2>/dev/null
    for _p in zlib1g-dev libpng-dev libjpeg-dev libxmp-dev libsdl2-dev libfreetype-dev; do
      dpkg-query -W -f='${source:Package} ${source:Version}\n' "$_p" 2>/dev/null | sort -u
    done
    cat "$_web_here/scripts/setup-web"
  } | sha256sum | cut -c1-16
)
export ORBITS_WEB_SYSROOT=$ORBITS_WEB_CACHE/sysroot-$_web_key
unset _web_here _web_key _p
