// What both start-up probes share: report to the parent when the window's first paint is done,
// then, once idle, the process's resident memory; then end at once, without tearing down.
#pragma once

#include <QWidget>

namespace zandrel::bench {

// Writes a ProbeReport to standard output once `window` has painted and the process has been idle
// for a while, then ends the process.
void ReportFirstPaint(QWidget* window);

}  // namespace zandrel::bench
