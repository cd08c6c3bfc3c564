/*
 * Answers the platform Locale interface from the system QLocale, with a QCollator built for each
 * comparison. Day numbers arrive with Sunday as 0 and are shifted to Qt's numbering; comparison
 * results are reduced to -1, 0 or 1.
 */
#include "QtLocale.h"

#include <QCollator>
#include <QDate>
#include <QLocale>
#include <QTime>

#include "QtText.h"

namespace zantrel::app {
namespace {

// Qt numbers weekdays from Monday = 1 to Sunday = 7.
int qtDay(int dayOfWeek) {
    // Sunday 0 becomes 7; Monday 1 through Saturday 6 already match Qt.
    return dayOfWeek == 0 ? 7 : dayOfWeek;
}

int compareWith(Qt::CaseSensitivity sensitivity, std::string_view left, std::string_view right) {
    // A fresh collator on each call follows the current system locale, at the cost of one
    // construction per comparison.
    QCollator collator(QLocale::system());
    collator.setCaseSensitivity(sensitivity);
    int result = collator.compare(qs(left), qs(right));
    // QCollator may return any magnitude; this gives exactly -1, 0 or 1, e.g. 42 becomes 1.
    return (result > 0) - (result < 0);
}

}  // namespace

std::string QtLocale::longDayName(int dayOfWeek) const {
    return QLocale::system().dayName(qtDay(dayOfWeek), QLocale::LongFormat).toStdString();
}

std::string QtLocale::shortDayName(int dayOfWeek) const {
    return QLocale::system().dayName(qtDay(dayOfWeek), QLocale::ShortFormat).toStdString();
}

std::string QtLocale::longMonthName(int month) const {
    return QLocale::system().monthName(month, QLocale::LongFormat).toStdString();
}

std::string QtLocale::shortMonthName(int month) const {
    return QLocale::system().monthName(month, QLocale::ShortFormat).toStdString();
}

std::string QtLocale::formatShortDate(int year, int month, int day) const {
    return QLocale::system().toString(QDate(year, month, day), QLocale::ShortFormat).toStdString();
}

std::string QtLocale::formatLongTime(int hour, int minute, int second) const {
    // The long format carries the zone name in some locales; the user's time format with
    // seconds is what a run time needs.
    QString format = QLocale::system().timeFormat(QLocale::LongFormat);
    // Strips the zone token, " t" first and then any remaining 't'; e.g. "HH:mm:ss t" becomes
    // "HH:mm:ss".
    format.remove(QLatin1String(" t")).remove(QLatin1Char('t'));
    // trimmed drops the space left when the zone came first, e.g. "t HH:mm:ss" becomes " HH:mm:ss"
    // and then "HH:mm:ss".
    return QLocale::system().toString(QTime(hour, minute, second), format.trimmed()).toStdString();
}

std::string QtLocale::formatShortTime(int hour, int minute) const {
    return QLocale::system().toString(QTime(hour, minute), QLocale::ShortFormat).toStdString();
}

int QtLocale::compareIgnoreCase(std::string_view left, std::string_view right) const {
    return compareWith(Qt::CaseInsensitive, left, right);
}

int QtLocale::compareWithCase(std::string_view left, std::string_view right) const {
    return compareWith(Qt::CaseSensitive, left, right);
}

}  // namespace zantrel::app
