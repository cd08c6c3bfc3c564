/*
 * Wraps Qt's event delivery so that an exception thrown while handling an event is caught. It goes
 * to the error reporter when one is set, else a line is written to stderr, and the event counts as
 * not handled.
 */
#include "ZantrelApplication.h"

#include <cstdio>
#include <exception>

#include "ErrorReporter.h"

namespace zantrel::app {

ZantrelApplication::ZantrelApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool ZantrelApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        if (reporter_) {
            reporter_->report(std::current_exception());
        } else {
            std::fputs("zantrel: unhandled error before start-up finished\n", stderr);
        }
        return false;
    }
}

}  // namespace zantrel::app
