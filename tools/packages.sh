# Installs the Debian packages that the build and the tests need, only those missing, and
# configures a build folder only where needed, in a folder CMake can build in. Sourced by
# ./run and ./test.
quendel_packages=(
  cmake ninja-build ccache g++ clang libclang-rt-14-dev lld pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  qt6-base-dev libzip-dev zlib1g-dev libfontconfig-dev libfreetype-dev libharfbuzz-dev
  python3 python3-fonttools unzip fontconfig fonts-dejavu-core fonts-liberation2
  rhash php-cli nettle-bin locales
  hunspell hunspell-de-de hunspell-es hunspell-fr hunspell-da hunspell-ko
  hunspell-pt-br hunspell-it hunspell-nl hunspell-ru hunspell-sr hunspell-pl hunspell-ar
  mecab mecab-ipadic-utf8 opencc
  python3-docx libreoffice-writer-nogui poppler-utils fonts-droid-fallback tzdata
  file cups cups-client printer-driver-cups-pdf
  ffmpeg lame flac wavpack python3-mutagen
  imagemagick libimage-exiftool-perl python3-pil
  webp icnsutils libheif-examples libopenjp2-tools libjxl-tools netpbm
  qpdf img2pdf python3-pypdf ghostscript fonts-urw-base35 libarchive-zip-perl
  fonts-crosextra-carlito fonts-crosextra-caladea fonts-cantarell
  shared-mime-info adwaita-icon-theme hicolor-icon-theme libqt6svg6 python3-gi gir1.2-glib-2.0
)

# Stops the script where CMake cannot build: a "#" in the path makes it refuse the build
# rules of generated files, a ";" splits the path into a list, and an unpaired "[" or "]"
# keeps the rest of a list holding the path in one piece. Called before anything is
# installed or built.
quendel_check_folder() {
  local folder char bad='' depth=0 i
  folder=$(pwd -P)
  for char in '#' ';'; do
    case $folder in *"$char"*) bad="\"$char\"" ;; esac
  done
  for ((i = 0; i < ${#folder} && depth >= 0; i++)); do
    case ${folder:i:1} in
      '[') depth=$((depth + 1)) ;;
      ']') depth=$((depth - 1)) ;;
    esac
  done
  [ -z "$bad" ] && [ "$depth" -ne 0 ] && bad='an unpaired "[" or "]"'
  [ -z "$bad" ] && return 0
  echo "Quendel cannot be built in $folder: a folder's name in this path holds $bad, which CMake cannot build under; move the clone to a folder without it." >&2
  exit 1
}

quendel_install_missing() {
  # One dpkg-query for all of them: one process a package costs seconds at every start.
  local missing=() pkg
  local -A have=()
  while read -r pkg; do have[$pkg]=1; done < <(
    dpkg-query -W -f='${Package} ${Status}\n' "${quendel_packages[@]}" 2>/dev/null |
      awk '$NF == "installed" && $(NF-1) == "ok" { print $1 }')
  for pkg in "${quendel_packages[@]}"; do
    [ -n "${have[$pkg]:-}" ] || missing+=("$pkg")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  local sudo=()
  [ "$(id -u)" -eq 0 ] || sudo=(sudo)
  export DEBIAN_FRONTEND=noninteractive
  "${sudo[@]}" apt-get update -qq
  "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# Configures build folder $1 with the CMake arguments that follow, only where it
# was not configured with these same arguments for this source folder: a configured
# folder's build files run CMake again themselves when a CMakeLists.txt changes.
quendel_configure() {
  local build=$1
  shift
  local stamp="$build/.quendel-configure-args" args cache="$build/CMakeCache.txt" home
  args=$(printf '%s\n' "$@")
  # A copied or moved clone brings a cache that names the other folder's sources, which
  # CMake would go on building (or refuse to use): that cache starts anew.
  if [ -f "$cache" ]; then
    home=$(sed -n 's/^CMAKE_HOME_DIRECTORY:INTERNAL=//p' "$cache")
    if [ -z "$home" ] || [ "$(cd "$home" 2>/dev/null && pwd -P)" != "$(pwd -P)" ]; then
      rm -rf "$cache" "$build/CMakeFiles" "$stamp"
    fi
  fi
  if [ -f "$cache" ] && [ -f "$build/build.ninja" ] && [ -f "$stamp" ] &&
    [ "$(cat "$stamp")" = "$args" ]; then
    return 0
  fi
  rm -f "$stamp"
  cmake -S . -B "$build" "$@"
  printf '%s\n' "$args" >"$stamp"
}
