#!/usr/bin/env bash
# Starts a throw-away MariaDB server for the tests of the hosted web catalogue: a data folder of its own
# under /tmp, listening on 127.0.0.1 only, with a database "zc_web" and a user "zc" without password.
# Source it: it exports ZC_MYSQL_HOST, ZC_MYSQL_PORT, ZC_MYSQL_USER and ZC_MYSQL_DB, and zc_mariadb_stop
# stops the server and removes its folder. Without mariadbd it exports nothing (the tests that need it
# then fail under CI).

zc_mariadb_stop() {
  if [ -n "${ZC_MARIADB_DIR:-}" ] && [ -d "$ZC_MARIADB_DIR" ]; then
    if [ -f "$ZC_MARIADB_DIR/mariadb.pid" ]; then
      kill "$(cat "$ZC_MARIADB_DIR/mariadb.pid")" 2>/dev/null || true
      for _ in $(seq 1 50); do [ -f "$ZC_MARIADB_DIR/mariadb.pid" ] || break; sleep 0.1; done
    fi
    rm -rf "$ZC_MARIADB_DIR"
  fi
}

zc_mariadb_start() {
  local bin
  bin=$(command -v mariadbd || true)
  [ -z "$bin" ] && [ -x /usr/sbin/mariadbd ] && bin=/usr/sbin/mariadbd
  if [ -z "$bin" ]; then
    echo "mariadb-test: mariadbd not installed; web-catalogue tests will not find their server" >&2
    return 0
  fi
  ZC_MARIADB_DIR=$(mktemp -d /tmp/zc-mariadb.XXXXXX)
  local port=${ZC_MYSQL_PORT:-$(( 40000 + RANDOM % 20000 ))}
  local user_opt=()
  if [ "$(id -u)" -eq 0 ]; then user_opt=(--user=root); fi
  mariadb-install-db --no-defaults --datadir="$ZC_MARIADB_DIR/data" --auth-root-authentication-method=normal \
    --skip-test-db "${user_opt[@]}" >"$ZC_MARIADB_DIR/install.log" 2>&1
  "$bin" --no-defaults --datadir="$ZC_MARIADB_DIR/data" --socket="$ZC_MARIADB_DIR/mariadb.sock" \
    --pid-file="$ZC_MARIADB_DIR/mariadb.pid" --port="$port" --bind-address=127.0.0.1 --skip-name-resolve \
    --innodb-flush-log-at-trx-commit=0 --skip-log-bin "${user_opt[@]}" >"$ZC_MARIADB_DIR/server.log" 2>&1 &
  # A first start on a busy machine (a parallel build, two cores) can take well over ten seconds.
  local up=
  for _ in $(seq 1 600); do
    if mariadb-admin --no-defaults --socket="$ZC_MARIADB_DIR/mariadb.sock" -u root ping >/dev/null 2>&1; then
      up=1; break
    fi
    sleep 0.1
  done
  if [ -z "$up" ]; then
    echo "mariadb-test: the server did not answer within 60 s; its log:" >&2
    tail -n 20 "$ZC_MARIADB_DIR/server.log" >&2
    return 1
  fi
  mariadb --no-defaults --socket="$ZC_MARIADB_DIR/mariadb.sock" -u root -e \
    "CREATE DATABASE zc_web CHARACTER SET utf8mb4; CREATE USER 'zc'@'127.0.0.1'; GRANT ALL ON *.* TO 'zc'@'127.0.0.1';"
  export ZC_MARIADB_DIR ZC_MYSQL_HOST=127.0.0.1 ZC_MYSQL_PORT=$port ZC_MYSQL_USER=zc ZC_MYSQL_DB=zc_web
}

zc_mariadb_start
