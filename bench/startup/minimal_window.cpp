// The anchor of the start-up benchmark: a minimal Qt window, linked with Qt only, showing one
// label in the program's CJK font.
#include <QApplication>
#include <QFont>
#include <QLabel>

#include "bench/startup/first_paint.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setFont(QFont(QStringLiteral("WenQuanYi Micro Hei"), 9));
  QLabel label(QString::fromUtf8("加载成功左侧的图会变化"));
  label.resize(423, 352);
  zandrel::bench::ReportFirstPaint(&label);
  label.show();
  return QApplication::exec();
}
