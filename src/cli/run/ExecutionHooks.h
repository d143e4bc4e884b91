// The callbacks handed from the program's entry through the run to every
// step that can be interrupted or observed. Empty callbacks mean: never
// cancelled, nothing to observe.
#pragma once

#include <functional>

#include "batch/engine/export/ExportRecords.h"

namespace swcli {

struct ReportReservation;  // the reserved --report destination, with the report writer

struct ExecutionHooks {
    // True once the user interrupted the run; steps poll it at safe points
    // and end with "cli.cancelled" (exit code 8).
    std::function<bool()> cancelRequested;
    // Called once after inputs and named files are read, before routing.
    std::function<void()> afterInputsResolved;
    // Asked before the report is written; false leaves it unwritten.
    std::function<bool(const ReportReservation&)> beforeReportWrite;
    // Handed unchanged to the export engine of a writing operation: its
    // failure points and progress.
    sw::IconExplorerExportHooks exportHooks;

    bool Cancelled() const { return cancelRequested && cancelRequested(); }
};

// Installs the SIGINT/SIGTERM handling of the program's entry; false when
// the system refused it.
bool InstallInterruptHandling();

// The hooks the entry passes: only the cancellation query, reading the flag
// that the interrupt handler raises.
//
// For the program's own checks, two variables of the environment make an
// interrupt land at a known point instead of a moment: with
// SW_CLI_INTERRUPT_AT_POLL=N the process sends itself SIGINT when the run
// asks the query for the Nth time, and with SW_CLI_POLL_COUNT=<file> the
// entry writes how often the query was asked (see WriteEntryPollCount).
ExecutionHooks MakeEntryHooks();

// Writes the number of cancellation queries of this run to the file that
// SW_CLI_POLL_COUNT names; nothing when it names none.
void WriteEntryPollCount();

}  // namespace swcli
