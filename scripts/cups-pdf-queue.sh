#!/usr/bin/env bash
# Makes sure the print tests have a printer: starts the CUPS daemon when none runs
# and adds a cups-pdf queue as the default printer. Safe to run again: a queue that
# is in place is left as it is. Exits non-zero with the reason when it cannot.
set -euo pipefail

queue="${PERIDO_PDF_QUEUE:-PeridoPDF}"
ppd=/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"

die() { echo "cups-pdf queue: $*" >&2; exit 1; }

command -v lpstat >/dev/null || die "lpstat not found (package cups-client)"
[ -x /usr/sbin/cupsd ] || die "cupsd not found (package cups)"
[ -f "$ppd" ] || die "$ppd not found (package printer-driver-cups-pdf)"

scheduler_running() { lpstat -r 2>/dev/null | grep -q "is running"; }

if ! scheduler_running; then
  # No init system in containers and CI: start the daemon itself; it detaches.
  $sudo /usr/sbin/cupsd || die "cupsd would not start"
  for _ in $(seq 100); do scheduler_running && break; sleep 0.1; done
  scheduler_running || die "cupsd started but the scheduler does not answer"
fi

if ! lpstat -p "$queue" >/dev/null 2>&1; then
  $sudo lpadmin -p "$queue" -E -v cups-pdf:/ -P "$ppd" || die "lpadmin could not add $queue"
fi
# A queue left disabled or rejecting jobs by an earlier run would swallow the test's job.
$sudo cupsenable "$queue" 2>/dev/null || true
$sudo cupsaccept "$queue" 2>/dev/null || true
if [ "$(lpstat -d 2>/dev/null | sed -n 's/^system default destination: //p')" != "$queue" ]; then
  $sudo lpadmin -d "$queue" || die "lpadmin could not make $queue the default"
fi
lpstat -p "$queue" | grep -q enabled || die "$queue is not enabled"
echo "cups-pdf queue $queue is the default printer"
