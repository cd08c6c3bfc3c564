#pragma once

#include <QString>

class QWidget;

namespace zantrel::options {

// The two "&Select..." browse dialogs of the options editor; tests answer them.
class PathChooser {
  public:
    virtual ~PathChooser() = default;
    // A file to exclude, as an absolute path; empty when cancelled.
    virtual QString chooseFile(QWidget* parent, const QString& startFolder) = 0;
    // A folder to exclude, as an absolute path; empty when cancelled.
    virtual QString chooseFolder(QWidget* parent, const QString& title,
                                 const QString& startFolder) = 0;
};

// The file and folder dialogs of the desktop.
class FileDialogPathChooser : public PathChooser {
  public:
    QString chooseFile(QWidget* parent, const QString& startFolder) override;
    QString chooseFolder(QWidget* parent, const QString& title,
                         const QString& startFolder) override;
};

}  // namespace zantrel::options
