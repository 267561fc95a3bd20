/* Writes the longest complete table to VAPTABV30.DOC with the program's own
   file system calls and nothing else: the open, the first record, the cut
   behind it, the rest of the table in one write, the close. The floor under
   a whole run of the program in the whole-run benchmark. */
#include <fcntl.h>
#include <string.h>
#include <unistd.h>

#include "longest_table.h"

int main(void) {
  const char* const table = (const char*)longest_table;
  const size_t size = sizeof longest_table;
  /* The first record is the page title with its CR. */
  const size_t first = (size_t)((const char*)memchr(table, '\r', size) - table) + 1;

  const int fd = open("VAPTABV30.DOC", O_RDWR | O_CREAT | O_CLOEXEC | O_NOCTTY, 0666);
  if (fd < 0) return 1;
  if (write(fd, table, first) != (ssize_t)first) return 1;
  const off_t position = lseek(fd, 0, SEEK_CUR);
  if (position < 0 || ftruncate(fd, position) != 0) return 1;
  if (write(fd, table + first, size - first) != (ssize_t)(size - first)) return 1;
  return close(fd) == 0 ? 0 : 1;
}
