// Keeping the exit statuses of the programs the platform starts, whatever
// SIGCHLD disposition the process was started with.
#pragma once

namespace textio {

/// Called before a program is started: from then until the last program
/// started is waited for, the system keeps a child's exit status for
/// waitpid. A SIGCHLD that the process was started with ignored (`trap ''
/// CHLD`, a parent that set SIG_IGN), or with SA_NOCLDWAIT, makes the
/// system discard every child's status at its end, and the wait then fails
/// with ECHILD; for that while the disposition is the default one. Any
/// other disposition, a handler among them, is left as it is.
/// Thread: either; the two threads may wait for programs.
void keep_child_exit_statuses();

/// Called once for each keep_child_exit_statuses, when that program's
/// status has been read (or it could not be started, or cannot be waited
/// for): after the last one, SIGCHLD's disposition is again exactly the one
/// found before the first.
/// Thread: either.
void child_exit_status_taken();

}  // namespace textio
