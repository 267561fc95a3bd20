/* The floor under a whole run of the program's dialog: the program's own
   system calls for one table, in the program's order, and nothing computed.
   The bytes and the size of every write come from a run of the built program
   (system_call_floor.cmake): the dialog on standard output, the one read of
   the answers, the control-event thread that waits on its signalfd, and the
   table file: open, lock, fstat, first record, the cut behind it on a file
   that was not empty, one write per record, close; and the input left
   behind the answers.
   Built once per table length; FLOOR_WRITES names that length's header. */
#define _GNU_SOURCE
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <stdint.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/signalfd.h>
#include <sys/stat.h>
#include <unistd.h>

#include FLOOR_WRITES

/* The program's keyboard buffer, and the size it first asks getcwd for. */
enum { answer_buffer_size = 4096, directory_buffer_size = 4096 };

static const char table_file_name[] = "VAPTABV30.DOC";

/* The control-event thread: it waits for a signal that never comes. */
static void* wait_for_control_events(void* fd) {
  struct pollfd events = {.fd = (int)(intptr_t)fd, .events = POLLIN};
  poll(&events, 1, -1);
  return NULL;
}

/* Writes pieces [from, to) of `sizes`, which cut `bytes` from `*offset` on. */
static int write_pieces(int fd, const unsigned char* bytes, size_t* offset, const unsigned short* sizes, size_t from,
                        size_t to) {
  for (size_t piece = from; piece < to; ++piece) {
    if (write(fd, bytes + *offset, sizes[piece]) != (ssize_t)sizes[piece]) return -1;
    *offset += sizes[piece];
  }
  return 0;
}

/* The program's start: its three standard descriptors checked, SIGPIPE and
   SIGXFSZ ignored, the inherited dispositions of the control signals looked
   at, those signals blocked and taken by a signalfd in a thread. */
static int start_control_events(void) {
  for (int fd = 0; fd <= 2; ++fd) {
    if (fcntl(fd, F_GETFD) < 0) return -1;
  }
  signal(SIGPIPE, SIG_IGN);
  signal(SIGXFSZ, SIG_IGN);
  const int control_signals[] = {SIGINT, SIGQUIT, SIGHUP};
  sigset_t blocked;
  sigemptyset(&blocked);
  for (size_t k = 0; k < sizeof control_signals / sizeof control_signals[0]; ++k) {
    struct sigaction inherited;
    sigaction(control_signals[k], NULL, &inherited);
    sigaddset(&blocked, control_signals[k]);
  }
  if (sigprocmask(SIG_BLOCK, &blocked, NULL) != 0) return -1;
  (void)isatty(STDOUT_FILENO);
  const int events = signalfd(-1, &blocked, SFD_CLOEXEC);
  if (events < 0) return -1;
  pthread_t thread;
  return pthread_create(&thread, NULL, wait_for_control_events, (void*)(intptr_t)events) == 0 ? 0 : -1;
}

int main(void) {
  /* The program's first allocation sets up the heap before anything else. */
  char* const answers = malloc(answer_buffer_size);
  if (answers == NULL || start_control_events() != 0) return 1;

  const size_t dialog_pieces = sizeof dialog_writes / sizeof dialog_writes[0];
  size_t shown = 0;
  if (write_pieces(STDOUT_FILENO, dialog_output, &shown, dialog_writes, 0, writes_before_first_answer) != 0) return 1;
  /* Every answer comes in the first read, and the dialog takes them all. */
  (void)isatty(STDIN_FILENO);
  const off_t answers_offset = lseek(STDIN_FILENO, 0, SEEK_CUR);
  const ssize_t answered = read(STDIN_FILENO, answers, answer_buffer_size);
  if (answered < 0) return 1;
  if (write_pieces(STDOUT_FILENO, dialog_output, &shown, dialog_writes, writes_before_first_answer,
                   writes_before_last_answer) != 0) {
    return 1;
  }

  /* The last answer chooses the table file: its connection. */
  char directory[directory_buffer_size];
  if (getcwd(directory, sizeof directory) == NULL) return 1;
  struct stat status;
  (void)stat(table_file_name, &status);
  const int fd = open(table_file_name, O_RDWR | O_CREAT | O_CLOEXEC | O_NOCTTY, 0666);
  if (fd < 0 || flock(fd, LOCK_EX) != 0 || fstat(fd, &status) != 0) return 1;
  if (write_pieces(STDOUT_FILENO, dialog_output, &shown, dialog_writes, writes_before_last_answer, dialog_pieces) !=
      0) {
    return 1;
  }

  /* The table; a file that was empty needs no cut behind the first record. */
  const size_t table_pieces = sizeof table_writes / sizeof table_writes[0];
  size_t written = 0;
  if (write_pieces(fd, table_file, &written, table_writes, 0, 1) != 0) return 1;
  if (status.st_size != 0) {
    const off_t position = lseek(fd, 0, SEEK_CUR);
    if (position < 0 || ftruncate(fd, position) != 0) return 1;
  }
  if (write_pieces(fd, table_file, &written, table_writes, 1, table_pieces) != 0) return 1;
  free(answers);
  if (close(fd) != 0) return 1;
  /* At its end the program leaves a seekable input behind the answers it took. */
  if (answers_offset >= 0) (void)lseek(STDIN_FILENO, answers_offset + answered, SEEK_SET);
  return 0;
}
