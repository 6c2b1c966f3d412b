#!/bin/sh
# Every thread of the system starts through platform/'s Thread: no source
# folder above platform/ makes or detaches a system thread of its own.
# Usage: threads_start_in_platform.sh <source root>
cd "$1" || exit 2
found=$(grep -rnE 'std::(j)?thread|\.detach\(\)|pthread_create|CreateThread' \
  --include='*.cpp' --include='*.h' \
  automation drive extract cddb control virtual tools encoders demo 2>/dev/null)
if [ -n "$found" ]; then
  echo "threads started outside platform/:"
  echo "$found"
  exit 1
fi
