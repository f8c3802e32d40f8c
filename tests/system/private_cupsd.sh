#!/usr/bin/env bash
# A print scheduler of its own for the printing tests, leaving the machine's print set-up alone.
#
#   private_cupsd.sh DIR
#
# Writes a configuration under DIR (an empty folder the caller made, e.g. with mktemp -d): the
# scheduler's ServerRoot, RequestRoot, cache, state, temporary and log folders, and a ServerBin whose
# filters are the system's and whose one backend, "testfile", writes every job it gets into
# DIR/out/job-<id>.prn. Then runs cupsd in the foreground in place of this script (so the caller
# stops the scheduler by stopping this process), listening only on the Unix socket DIR/cups.sock.
# Point CUPS_SERVER at that socket. Every operation is open to every local user: nothing but the
# test can reach the socket.
#
# A queue on it:  lpadmin -p NAME -E -v testfile:/ -m raw      (or -P some.ppd)
set -euo pipefail

dir=${1:?usage: private_cupsd.sh DIR}
dir=$(cd "$dir" && pwd)
cupsd=$(command -v cupsd || echo /usr/sbin/cupsd)
system_bin=/usr/lib/cups

mkdir -p "$dir"/{etc,spool,cache,state,log,out,bin/backend}
mkdir -p "$dir/spool/tmp"
# The scheduler runs filters as its unprivileged user: it must be able to reach every folder, and
# the backend (run as root, being private to its owner) writes the jobs.
chmod 755 "$dir" "$dir"/{etc,cache,state,log,bin,bin/backend}
chmod 1777 "$dir/spool/tmp"
chmod 777 "$dir/out"
for part in filter daemon cgi-bin monitor notifier driver; do
  [[ -e $system_bin/$part ]] && ln -sfn "$system_bin/$part" "$dir/bin/$part"
done

cat >"$dir/bin/backend/testfile" <<BACKEND
#!/bin/sh
# No arguments: list the one device this backend offers.
if [ \$# -eq 0 ]; then
  echo 'direct testfile:/ "Test file" "Writes each job into a file"'
  exit 0
fi
out='$dir/out'
if [ \$# -ge 6 ]; then
  cat "\$6" >"\$out/job-\$1.prn.part" || exit 1
else
  cat >"\$out/job-\$1.prn.part" || exit 1
fi
mv "\$out/job-\$1.prn.part" "\$out/job-\$1.prn"
exit 0
BACKEND
chmod 700 "$dir/bin/backend/testfile"

user=$(id -un)
group=$(id -gn)
if [[ $(id -u) -eq 0 ]]; then
  run_user=lp
  run_group=lp
else
  run_user=$user
  run_group=$group
fi

cat >"$dir/cups-files.conf" <<CONF
ServerRoot $dir/etc
RequestRoot $dir/spool
TempDir $dir/spool/tmp
CacheDir $dir/cache
StateDir $dir/state
ServerBin $dir/bin
ErrorLog $dir/log/error_log
AccessLog $dir/log/access_log
PageLog $dir/log/page_log
User $run_user
Group $run_group
SystemGroup $group
FileDevice No
CONF

cat >"$dir/cupsd.conf" <<CONF
Listen $dir/cups.sock
LogLevel debug
Browsing No
WebInterface No
DefaultAuthType None
PreserveJobHistory Yes
MaxJobsPerPrinter ${PRIVATE_CUPSD_MAX_JOBS_PER_PRINTER:-0}
DefaultPolicy open
<Location />
  Order allow,deny
  Allow all
</Location>
<Policy open>
  <Limit All>
    Order deny,allow
    Allow all
  </Limit>
</Policy>
CONF

exec "$cupsd" -f -c "$dir/cupsd.conf" -s "$dir/cups-files.conf"
