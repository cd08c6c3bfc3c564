#pragma once

#include <QApplication>
#include <QDialog>
#include <QTest>
#include <QTimer>
#include <functional>

namespace zantrel::testing {

// Runs `step` on the modal dialog of type T once it is shown (polling, so it also works
// for a dialog opened from inside another modal one).
template <typename T>
void whenShown(std::function<void(T&)> step) {
    auto* timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, step] {
        if (auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget())) {
            timer->stop();
            timer->deleteLater();
            step(*dialog);
            // A failed check returns early: close the dialog so the test ends.
            if (QTest::currentTestFailed() && dialog->isVisible()) {
                dialog->reject();
            }
        }
    });
    timer->start();
}

}  // namespace zantrel::testing
