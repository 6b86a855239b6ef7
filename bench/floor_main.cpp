// halvern_bench_floor: the floor of the start-up figure. It is linked with everything halvern is linked
// with and loads the same shared libraries, then exits before doing anything, so that the figure's ratio
// shows what halvern's own start-up adds to executing a program of its size.
#include "program/run_program.h"

int main(int argc, char** argv) {
  // Never true; it keeps the whole program linked in.
  volatile bool run = false;
  if (run) return program::RunProgram(argc, argv, "floor");
  return 0;
}
