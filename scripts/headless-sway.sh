# shellcheck shell=bash
# A headless Wayland compositor (sway) for a look at the program's native Wayland window, as
# scripts/demo and scripts/package-test take one. Sourced by them; uses their `die`.

# start_headless_sway FOLDER: starts sway with FOLDER/runtime as its runtime folder and its log
# in FOLDER/sway.log, and waits for its socket. Sets sway_pid and sway_socket (the socket's
# absolute path, through which a program connects from any runtime folder). sway refuses to run
# as root: then it runs as nobody, and FOLDER's parents must let nobody through.
start_headless_sway() {
    local folder="$1" as_user=()
    sway_folder="$folder"
    rm -rf "$folder"
    mkdir -p "$folder/runtime"
    chmod 755 "$folder"
    chmod 700 "$folder/runtime"
    printf 'xwayland disable\n' >"$folder/sway.config"
    chmod 644 "$folder/sway.config"
    if [ "$(id -u)" -eq 0 ]; then
        chown nobody:nogroup "$folder/runtime"
        as_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
    fi
    "${as_user[@]}" env -i PATH=/usr/bin:/bin HOME="$folder" XDG_RUNTIME_DIR="$folder/runtime" \
        WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman \
        sway -c "$folder/sway.config" >"$folder/sway.log" 2>&1 &
    # shellcheck disable=SC2034 # for the caller
    sway_pid=$!
    for _ in $(seq 100); do
        # sway names its socket itself: the first free wayland-<n>.
        for sway_socket in "$folder"/runtime/wayland-[0-9]*; do
            [[ $sway_socket != *.lock && -S $sway_socket ]] && return 0
        done
        sleep 0.1
    done
    die "sway did not start, see $folder/sway.log"
}

# The window tree of that sway (swaymsg -t get_tree); empty while it does not answer.
sway_tree() {
    local sockets=("$sway_folder"/runtime/sway-ipc.*.sock)
    SWAYSOCK="${sockets[0]}" swaymsg -t get_tree 2>/dev/null || true
}
