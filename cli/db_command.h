#pragma once
// kelmcli db: the chart databases of the working directory without windows.
//
//   db create NAME [--comment TEXT]       a new database (NAME.bod, NAME.btr)
//   db list [--json]                      the databases, as the database list shows them
//   db show NAME [--sort entry|name|date|day] [--json]
//                                         the chart cards, one list line each
//   db show NAME KEY [--json]             one card with its fields
//   db add NAME --name TEXT --date "DD.MM.YYYY hh:mm:ss" --tz HOURS_EAST
//          --lat DD.MM --lon DD.MM [--place TEXT] [--comment TEXT] [--sex f|m]
//                                         a new chart card; prints its key
//   db delete NAME KEY...                 deletes chart cards
//   db export NAME FILE [KEY...]          the cards (all without keys) in the
//                                         semicolon line format; ".vbu" is added to
//                                         a name without '.'; an existing file is refused
//   db import NAME FILE [--json]          a "*.uwd" card-section file or a line file
//                                         ("*.zbs", "*.vbu", any other name)
//   db check NAME [--json]                the structural check of the database files
//
// NAME is a database base name (it may carry a directory). Texts are UTF-8.
// The UI texts of the messages come from "kelmw.t" of the working directory,
// else from the one beside the program.
//
// Exit status: 0; 1 when the system fails (a database or file that does not
// open, a refused write, a key that is not there, an import that left cards
// out, a check that found damage), after its message on standard error; 2
// for a bad argument, with a one-line message.

#include <string>
#include <vector>

namespace kelm::cli {

// The words after "db". Bad arguments throw UsageError.
int runDbCommand(const std::vector<std::string>& words);

}  // namespace kelm::cli
