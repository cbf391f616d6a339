# Debian's own source packages, for the libraries that other targets (Windows,
# the browser) build themselves. Sourced by the set-up scripts of those
# targets; needs no root: apt runs with a private source list, package lists
# and cache under a folder of the caller's, so the machine's apt is untouched.
# apt checks what it downloads against the archive's signed Release files.
#
#   debian_source_version PACKAGE   the source name and version of the
#                                   installed binary PACKAGE: "NAME VERSION"
#   debian_source_unpack DIR PACKAGE...
#                                   unpacks into DIR/NAME-VERSION/ the source
#                                   of each installed PACKAGE's version and
#                                   prints those folders, one a line; apt's
#                                   state lives in DIR/apt/

debian_source_version() {
  local name version
  # One line per installed architecture: multiarch copies share one version.
  read -r name version < <(dpkg-query -W -f='${source:Package} ${source:Version}\n' "$1" 2>/dev/null) &&
    [ -n "$name" ] && [ -n "$version" ] || {
    echo "debian-source: the package $1 is not installed, so its source version is unknown" >&2
    return 1
  }
  echo "$name $version"
}

# The machine's archives as deb-src entries: the one-line lists and the
# deb822 .sources files of /etc/apt, with their "deb" types turned into
# "deb-src".
_debian_source_lists() {
  local out=$1 f
  : >"$out/sources.list"
  mkdir -p "$out/sources.list.d"
  rm -f "$out/sources.list.d"/*
  if [ -f /etc/apt/sources.list ]; then
    sed -n 's/^[[:space:]]*deb[[:space:]]/deb-src /p' /etc/apt/sources.list >>"$out/sources.list"
  fi
  for f in /etc/apt/sources.list.d/*.list; do
    [ -f "$f" ] && sed -n 's/^[[:space:]]*deb[[:space:]]/deb-src /p' "$f" >>"$out/sources.list"
  done
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] && sed 's/^Types:.*$/Types: deb-src/' "$f" >"$out/sources.list.d/$(basename "$f")"
  done
}

debian_source_unpack() {
  local dir=$1
  shift
  mkdir -p "$dir/apt/lists/partial" "$dir/apt/cache/archives/partial"
  dir=$(cd "$dir" && pwd)
  local apt=(apt-get -q -o Dir::Etc::SourceList="$dir/apt/sources.list"
    -o Dir::Etc::SourceParts="$dir/apt/sources.list.d" -o Dir::State::Lists="$dir/apt/lists"
    -o Dir::Cache="$dir/apt/cache" -o Debug::NoLocking=1 -o APT::Sandbox::User="$(id -un)")
  _debian_source_lists "$dir/apt"
  "${apt[@]}" update >"$dir/apt/update.log" 2>&1 || {
    echo "debian-source: apt-get update of the source lists failed:" >&2
    tail -5 "$dir/apt/update.log" >&2
    return 1
  }
  local p name version folder
  for p in "$@"; do
    read -r name version < <(debian_source_version "$p") || return 1
    folder="$dir/$name-${version#*:}"
    if [ ! -f "$folder/.unpacked" ]; then
      rm -rf "$folder" "$dir/download-$name"
      mkdir -p "$dir/download-$name"
      (cd "$dir/download-$name" && "${apt[@]}" source --download-only "$name=$version") >"$dir/apt/source-$name.log" 2>&1 || {
        echo "debian-source: apt-get source $name=$version failed:" >&2
        tail -5 "$dir/apt/source-$name.log" >&2
        return 1
      }
      dpkg-source -x "$dir/download-$name/${name}_${version#*:}.dsc" "$folder" \
        >>"$dir/apt/source-$name.log" 2>&1 || {
        echo "debian-source: unpacking $name $version failed (see $dir/apt/source-$name.log)" >&2
        return 1
      }
      # dpkg-source leaves the upstream tarballs beside the folder it made.
      rm -rf "$dir/download-$name" "$dir/${name}_"*
      touch "$folder/.unpacked"
    fi
    echo "$folder"
  done
}
