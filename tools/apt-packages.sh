# Installs Debian packages for the project's scripts, only those not installed yet. Sourced by
# tools/install-dependencies.sh and tools/build-windows.sh.

# Runs a command as root, through sudo when the script runs as someone else.
asRoot() {
    if [ "$(id -u)" -ne 0 ]; then
        sudo "$@"
    else
        "$@"
    fi
}

missingOf() {
    for package in "$@"; do
        dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || echo "$package"
    done
}

installMissingPackages() {
    local missing
    mapfile -t missing < <(missingOf "$@")
    [ ${#missing[@]} -eq 0 ] && return
    asRoot apt-get update -qq
    asRoot env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}"
}
