// The names that the tests of whole runs share, declared once: the runner
// of the built program, its answers and views, and the child processes
// and terminals it runs on (test-only).
#pragma once

#include "app/texts.h"
#include "tests/run/vaptab_run.h"
#include "tests/support/child_process.h"
#include "tests/support/pty_session.h"

namespace texts = app::texts;
namespace console = vaptab_test::console;
using testing_support::ChildOptions;
using testing_support::ChildResult;
using testing_support::PtySession;
using testing_support::TemporaryDirectory;
using vaptab_test::answers;
using vaptab_test::run_vaptab;
using vaptab_test::run_vaptab_in;
using vaptab_test::table_file_name;
using vaptab_test::TableView;
using vaptab_test::VaptabRun;
using vaptab_test::view_table;
