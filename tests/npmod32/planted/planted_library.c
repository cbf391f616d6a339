/* A library planted where the program must not look for its own: its
   constructor writes the file named by ORBITS_PLANTED_MARKER, so a test can
   tell that it was loaded. */
#include <stdio.h>
#include <stdlib.h>

__attribute__((constructor)) static void Planted(void)
{
  const char* marker = getenv("ORBITS_PLANTED_MARKER");
  FILE* f = marker ? fopen(marker, "w") : NULL;
  if (f) {
    fputs("loaded\n", f);
    fclose(f);
  }
}
