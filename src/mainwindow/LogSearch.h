#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>

#include <QObject>

#include "LogText.h"

namespace zantrel::mainwindow {

enum class SearchDirection { Forward, Backward };
enum class LetterCase { Match, Ignore };

// Where to look for what in a log text.
struct SearchRequest {
    std::string needle;  // UTF-8, no line break
    LetterCase letterCase = LetterCase::Ignore;
    SearchDirection direction = SearchDirection::Forward;
    // Forward: the first hit starting at or after this offset; backward: the last hit
    // ending at or before it. The search wraps round the text once.
    std::uint64_t from = 0;
};

// Offset of the hit for `request` in `text`, or LogText::npos when there is none or `stop`
// was set. Ignoring letter case folds ASCII letters only. The text is searched
// `chunkBytes` at a time, so `stop` is seen between chunks.
std::uint64_t findInLog(const LogText& text, const SearchRequest& request,
                        const std::atomic<bool>& stop, std::uint64_t chunkBytes = 64 << 20);

// Runs one search at a time on a worker thread and reports back on the owner's thread.
class LogSearch : public QObject {
    Q_OBJECT
  public:
    explicit LogSearch(QObject* parent = nullptr);
    ~LogSearch() override;

    // Starts `request` in `text`, abandoning a search still running.
    void start(std::shared_ptr<const LogText> text, SearchRequest request);
    void cancel();
    bool running() const { return running_; }

  signals:
    // The hit spans [from, to).
    void found(quint64 from, quint64 to);
    void notFound();

  private:
    void finish(std::uint64_t generation, std::uint64_t hit, std::uint64_t length);

    std::thread worker_;
    std::atomic<bool> stop_{false};
    std::uint64_t generation_ = 0;
    bool running_ = false;
};

}  // namespace zantrel::mainwindow
