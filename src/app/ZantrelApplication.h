#pragma once

#include <QApplication>

namespace zantrel::app {

class ErrorReporter;

// The application object: no exception thrown by a slot or event handler escapes the
// event loop unreported; the default error handler shows it and the program carries on.
class ZantrelApplication : public QApplication {
  public:
    ZantrelApplication(int& argc, char** argv);

    void setErrorReporter(const ErrorReporter* reporter) { reporter_ = reporter; }
    bool notify(QObject* receiver, QEvent* event) override;

  private:
    const ErrorReporter* reporter_ = nullptr;
};

}  // namespace zantrel::app
