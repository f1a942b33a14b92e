#!/usr/bin/env bash
# A throwaway MariaDB server for the tests and benchmarks.
#
#   scripts/mysql-server.sh start DIR   initialise DIR, start mariadbd on 127.0.0.1 with a free
#                                       port, create a user and a database, write DIR/server.env
#   scripts/mysql-server.sh stop DIR    stop that server and remove DIR
#   scripts/mysql-server.sh restart DIR start the server of DIR again on its data, port and
#                                       socket (after it was killed: it recovers first)
#
#   QM_MYSQL_SERVER_OPTIONS="--opt=value ..."   further mariadbd options for start
#   QM_MYSQL_TLS=1    the server speaks TLS only (require_secure_transport=ON), with a
#                     certificate for 127.0.0.1 and localhost signed by a CA made for it
#                     (openssl); DIR/server.env names the CA (QM_MYSQL_TLS_CA) and a second,
#                     unrelated CA (QM_MYSQL_TLS_OTHER_CA)
#
# The server runs with its own data directory, socket and port and reads no option files, so
# it never touches a MariaDB installed on the machine. It installs nothing.
set -euo pipefail

die() {
    echo "mysql-server.sh: $*" >&2
    exit 1
}

usage() {
    echo "usage: $0 start|stop|restart DIR" >&2
    exit 2
}

[[ $# -eq 2 ]] || usage
action=$1
dir=$2
[[ -n "$dir" ]] || usage

find_tool() {
    local name
    for name in "$@"; do
        if command -v "$name" >/dev/null 2>&1; then
            command -v "$name"
            return 0
        fi
        if [[ -x "/usr/sbin/$name" ]]; then
            echo "/usr/sbin/$name"
            return 0
        fi
    done
    return 1
}

# True when PID is a running mariadbd (guards against a PID reused by another program).
is_our_server() {
    local pid=$1
    [[ "$pid" =~ ^[0-9]+$ ]] || return 1
    [[ -r "/proc/$pid/comm" ]] || return 1
    local comm
    comm=$(cat "/proc/$pid/comm" 2>/dev/null || true)
    [[ "$comm" == mariadbd || "$comm" == mysqld ]]
}

recorded_pid() {
    local pid=""
    if [[ -f "$dir/server.env" ]]; then
        pid=$(sed -n 's/^QM_MYSQL_PID=//p' "$dir/server.env" | head -n 1)
    fi
    if [[ -z "$pid" && -f "$dir/mariadbd.pid" ]]; then
        pid=$(head -n 1 "$dir/mariadbd.pid")
    fi
    echo "$pid"
}

stop_server() {
    local pid
    pid=$(recorded_pid)
    if is_our_server "$pid"; then
        kill -TERM "$pid" 2>/dev/null || true
        local i
        for ((i = 0; i < 300; i++)); do
            is_our_server "$pid" || break
            sleep 0.1
        done
        if is_our_server "$pid"; then
            echo "mysql-server.sh: server $pid did not stop in 30 s; killing it" >&2
            kill -KILL "$pid" 2>/dev/null || true
        fi
    fi
    if [[ -f "$dir/socket-dir" ]]; then
        local sockdir
        sockdir=$(cat "$dir/socket-dir")
        [[ "$sockdir" == /tmp/qm-mysql.* ]] && rm -rf "$sockdir"
    fi
}

# A TCP port on 127.0.0.1 that nothing listens on right now.
free_port() {
    local port i
    for ((i = 0; i < 50; i++)); do
        port=$((20000 + RANDOM % 40000))
        if ! (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; then
            echo "$port"
            return 0
        fi
    done
    return 1
}

# Starts mariadbd MARIADBD on PORT and SOCKET over $dir, in the background ($! is its pid),
# with the caller's as_user and extra_options. setsid and closed standard streams: the server
# must not hold the caller's terminal or pipes (ctest waits for those to close).
launch() {
    setsid "$1" --no-defaults "${as_user[@]}" \
        --datadir="$dir/data" --socket="$3" --port="$2" \
        --bind-address=127.0.0.1 --pid-file="$dir/mariadbd.pid" \
        --log-error="$dir/error.log" --tmpdir="$dir/tmp" \
        --skip-name-resolve --character-set-server=utf8mb4 --local-infile=1 \
        --max-allowed-packet=64M --innodb-flush-log-at-trx-commit=2 \
        --innodb-doublewrite=0 "${extra_options[@]}" </dev/null >>"$dir/mariadbd.out" 2>&1 &
}

start_server() {
    local mariadbd install_db client
    mariadbd=$(find_tool mariadbd mysqld) ||
        die "mariadbd not found; install the server with: apt-get install mariadb-server"
    install_db=$(find_tool mariadb-install-db mysql_install_db) ||
        die "mariadb-install-db not found; install it with: apt-get install mariadb-server"
    client=$(find_tool mariadb mysql) ||
        die "the mariadb client not found; install it with: apt-get install mariadb-client"

    if [[ -d "$dir" ]]; then
        stop_server
        rm -rf "$dir"
    fi
    mkdir -p "$dir"
    dir=$(cd "$dir" && pwd)
    # A temporary directory of its own: servers that share /tmp can trip over each other's
    # temporary tables while they bootstrap.
    mkdir -p "$dir/tmp"

    local me
    me=$(id -un)
    local -a as_user=()
    # mariadbd refuses to run as root unless told to.
    [[ $(id -u) -eq 0 ]] && as_user=(--user="$me")

    # A Unix socket path may not be longer than about 100 bytes.
    local socket="$dir/mariadbd.sock"
    if ((${#socket} > 100)); then
        local sockdir
        sockdir=$(mktemp -d /tmp/qm-mysql.XXXXXX)
        echo "$sockdir" >"$dir/socket-dir"
        socket="$sockdir/mariadbd.sock"
    fi

    # The administrator account authenticates by the Unix socket as the calling user only;
    # there is no password-less or built-in-password account.
    if ! "$install_db" --no-defaults --datadir="$dir/data" "${as_user[@]}" \
        --auth-root-authentication-method=socket --auth-root-socket-user="$me" \
        --skip-test-db --tmpdir="$dir/tmp" >"$dir/install.log" 2>&1; then
        cat "$dir/install.log" >&2
        die "mariadb-install-db failed (log: $dir/install.log)"
    fi

    # Further server options, for the benchmark's larger memory (words split on blanks).
    local -a extra_options=()
    read -r -a extra_options <<<"${QM_MYSQL_SERVER_OPTIONS:-}"

    local tls_env=""
    if [[ "${QM_MYSQL_TLS:-}" == 1 ]]; then
        command -v openssl >/dev/null 2>&1 ||
            die "openssl not found; install it with: apt-get install openssl"
        local tls="$dir/tls"
        mkdir -p "$tls"
        {
            openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj "/CN=Quillmere test CA" \
                -keyout "$tls/ca-key.pem" -out "$tls/ca.pem"
            openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj "/CN=Another CA" \
                -keyout "$tls/other-ca-key.pem" -out "$tls/other-ca.pem"
            openssl req -newkey rsa:2048 -nodes -subj "/CN=localhost" \
                -keyout "$tls/server-key.pem" -out "$tls/server.csr"
            printf 'subjectAltName=IP:127.0.0.1,DNS:localhost\n' >"$tls/server.ext"
            openssl x509 -req -in "$tls/server.csr" -CA "$tls/ca.pem" -CAkey "$tls/ca-key.pem" \
                -CAcreateserial -days 2 -extfile "$tls/server.ext" -out "$tls/server-cert.pem"
        } >"$dir/tls.log" 2>&1 || { cat "$dir/tls.log" >&2; die "could not make the TLS certificates"; }
        extra_options+=(--ssl-ca="$tls/ca.pem" --ssl-cert="$tls/server-cert.pem"
            --ssl-key="$tls/server-key.pem" --require-secure-transport=ON)
        tls_env="QM_MYSQL_TLS_CA=$tls/ca.pem
QM_MYSQL_TLS_OTHER_CA=$tls/other-ca.pem"
    fi

    local port attempt pid=""
    for ((attempt = 0; attempt < 5; attempt++)); do
        port=$(free_port) || die "no free TCP port found on 127.0.0.1"
        rm -f "$dir/mariadbd.pid"
        launch "$mariadbd" "$port" "$socket"
        pid=$!
        local i up=0
        for ((i = 0; i < 600; i++)); do
            if ! kill -0 "$pid" 2>/dev/null; then
                break
            fi
            if "$client" --no-defaults --socket="$socket" -u "$me" -e "select 1" \
                >/dev/null 2>&1; then
                up=1
                break
            fi
            sleep 0.1
        done
        if ((up)); then
            break
        fi
        if kill -0 "$pid" 2>/dev/null; then
            kill -KILL "$pid" 2>/dev/null || true
            die "mariadbd did not answer within 60 s (log: $dir/error.log)"
        fi
        # Died at start: most likely the port was taken meanwhile; try another one.
        if ! grep -qi "address already in use" "$dir/error.log" 2>/dev/null; then
            tail -n 20 "$dir/error.log" >&2 2>/dev/null || true
            die "mariadbd failed to start (log: $dir/error.log)"
        fi
        pid=""
    done
    [[ -n "$pid" ]] || die "mariadbd could not bind a port on 127.0.0.1 (log: $dir/error.log)"
    if [[ -f "$dir/mariadbd.pid" ]] && is_our_server "$(head -n 1 "$dir/mariadbd.pid")"; then
        pid=$(head -n 1 "$dir/mariadbd.pid")
    fi

    local user=quillmere database=quillmere password
    password=$(od -An -N16 -tx1 /dev/urandom | tr -d ' \n')
    "$client" --no-defaults --socket="$socket" -u "$me" <<SQL || die "could not create the test user and database"
CREATE USER '$user'@'127.0.0.1' IDENTIFIED BY '$password';
GRANT ALL PRIVILEGES ON *.* TO '$user'@'127.0.0.1';
CREATE DATABASE \`$database\` CHARACTER SET utf8mb4;
SQL

    umask 077
    cat >"$dir/server.env" <<ENV
QM_MYSQL_HOST=127.0.0.1
QM_MYSQL_PORT=$port
QM_MYSQL_SOCKET=$socket
QM_MYSQL_USER=$user
QM_MYSQL_PASSWORD=$password
QM_MYSQL_DATABASE=$database
QM_MYSQL_PID=$pid
$tls_env
ENV

    echo "MariaDB is running (pid $pid) on 127.0.0.1:$port, socket $socket."
    echo "Settings: $dir/server.env (source it to get QM_MYSQL_*)."
    echo "Client:   mariadb --no-defaults -h 127.0.0.1 -P $port -u $user -p<QM_MYSQL_PASSWORD> $database"
    echo "Stop it:  $0 stop $dir"
}

# The server of DIR again, on the same data, port and socket: for the tests that kill it.
restart_server() {
    local mariadbd client
    mariadbd=$(find_tool mariadbd mysqld) || die "mariadbd not found"
    client=$(find_tool mariadb mysql) || die "the mariadb client not found"
    [[ -f "$dir/server.env" ]] || die "$dir holds no server to restart"
    dir=$(cd "$dir" && pwd)
    local port socket old me
    port=$(sed -n 's/^QM_MYSQL_PORT=//p' "$dir/server.env")
    socket=$(sed -n 's/^QM_MYSQL_SOCKET=//p' "$dir/server.env")
    old=$(recorded_pid)
    local wait
    for ((wait = 0; wait < 100; wait++)); do
        is_our_server "$old" || break
        [[ $(awk '{print $3}' "/proc/$old/stat" 2>/dev/null) == Z ]] && break
        sleep 0.1
    done
    if is_our_server "$old" && [[ $(awk '{print $3}' "/proc/$old/stat" 2>/dev/null) != Z ]]; then
        die "the server of $dir is still running (pid $old)"
    fi
    me=$(id -un)
    local -a as_user=()
    [[ $(id -u) -eq 0 ]] && as_user=(--user="$me")
    local -a extra_options=()
    read -r -a extra_options <<<"${QM_MYSQL_SERVER_OPTIONS:-}"
    rm -f "$dir/mariadbd.pid"
    launch "$mariadbd" "$port" "$socket"
    local pid=$! i
    for ((i = 0; i < 1200; i++)); do
        kill -0 "$pid" 2>/dev/null || die "mariadbd failed to start again (log: $dir/error.log)"
        if "$client" --no-defaults --socket="$socket" -u "$me" -e "select 1" >/dev/null 2>&1; then
            if [[ -f "$dir/mariadbd.pid" ]] && is_our_server "$(head -n 1 "$dir/mariadbd.pid")"; then
                pid=$(head -n 1 "$dir/mariadbd.pid")
            fi
            sed -i "s/^QM_MYSQL_PID=.*/QM_MYSQL_PID=$pid/" "$dir/server.env"
            echo "MariaDB is running again (pid $pid) on 127.0.0.1:$port."
            return 0
        fi
        sleep 0.1
    done
    kill -KILL "$pid" 2>/dev/null || true
    die "mariadbd did not answer within 120 s (log: $dir/error.log)"
}

case "$action" in
start)
    start_server
    ;;
restart)
    restart_server
    ;;
stop)
    if [[ -d "$dir" ]]; then
        stop_server
        rm -rf "$dir"
    fi
    ;;
*)
    usage
    ;;
esac
