// How a test service started as a process ends: on SIGTERM, on SIGINT, or
// when its standard input closes while that is a pipe (the starting test is
// gone); /dev/null or a terminal says nothing.
import { fstatSync } from "node:fs";

export function stopWhenDone(stop) {
  process.on("SIGTERM", stop);
  process.on("SIGINT", stop);
  const input = fstatSync(0);
  if (input.isFIFO() || input.isSocket()) {
    process.stdin.on("end", stop);
    process.stdin.resume();
  }
}
