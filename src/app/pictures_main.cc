// wareloom-pictures: the helper process that makes item pictures for a
// generation run. It talks to the program on its standard input, a socket.
#include <unistd.h>

#include "core/generator/picture_helpers.h"

int main() { return wareloom::ServePictureJobs(STDIN_FILENO); }
