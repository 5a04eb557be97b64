// The anchor of the start-up figures: a minimal Qt 6 program, its own binary linked with Qt
// only, showing one label in the program's CJK font at the program's window size.
#include <QApplication>
#include <QFont>
#include <QLabel>

#include "bench/app/painted_report.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setFont(QFont(QStringLiteral("WenQuanYi Micro Hei"), 9));
  QLabel label(QStringLiteral("歌单封面下载"));
  label.setFixedSize(417, 323);
  label.show();
  zandrel::bench::ReportWhenPainted(label);
  return QApplication::exec();
}
