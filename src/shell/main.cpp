#include "shell/shell_main.h"

int main(int argc, char** argv) {
  shell::shell_main(argc, argv);
}
