#include "app/requested_table.h"

#include "app/data_formats.h"
#include "app/math_failure_ending.h"
#include "app/table_rows.h"
#include "app/table_writer.h"
#include "textio/output_statements.h"
#include "textio/run_ending.h"

namespace app {
namespace {

// The JSON array is closed before a math failure's report, so that what was
// written stays one document.
void close_json_array() { textio::write_record(textio::result_unit(), document_end(DataFormat::json)); }

[[noreturn]] void write_data(const TableRequest& request) {
  textio::Unit& unit = textio::result_unit();
  // Every piece of the document is one record, written as it is.
  textio::connect_unit(unit, "CON", {.stream = true, .gathers = true});
  if (request.format == DataFormat::json) finish_output_before_math_failure(close_json_array);
  const DataColumns columns = data_columns(request);
  DataText text;  // each piece in turn, in room of its own
  add_document_start(text, columns);
  textio::write_record(unit, text.text());
  const DataRowWriter row_writer(columns);
  TableRows rows(request.rows, needs_energies(request.columns));
  for (std::int64_t k = 0, count = rows.count(); k < count; ++k) {
    text.clear();
    row_writer.add_row(text, rows.next(), k == 0);
    textio::write_record(unit, text.text());
  }
  if (const std::string_view end = document_end(request.format); !end.empty()) textio::write_record(unit, end);
  textio::stop_run();
}

}  // namespace

void write_requested_table(const TableRequest& request) {
  textio::end_quietly_when_reader_goes();
  if (request.format != DataFormat::table) write_data(request);
  // The records of the table file, framed as they would be there, on the
  // console: without the dialog, its line state starts as a new file's.
  textio::connect_unit(textio::result_unit(), "CON", {.gathers = true});
  if (request.columns.chosen) write_table_of_columns(request.rows, request.columns);
  write_table(request.rows);
}

}  // namespace app
