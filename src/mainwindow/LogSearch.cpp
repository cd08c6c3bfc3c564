/*
 * Finds a byte string in a LogText, forward or backward from an offset with wrap-around, and runs
 * that search on a worker thread for the GUI. findInLog splits the work into the range past (or
 * before) the start and the wrapped rest. findInRange reads each range in chunks that overlap by
 * the needle length minus one, so a hit on a chunk border is still found, and Matcher scans each
 * chunk with memmem, folding ASCII letters when case is ignored. LogSearch::start cancels any
 * earlier search and tags the new one with generation_; the worker posts finish back to the
 * object's thread, which drops stale answers and emits found or notFound.
 */
#include "LogSearch.h"

#include <algorithm>
#include <cstring>
#include <string_view>
#include <vector>

namespace zantrel::mainwindow {

namespace {

char foldAscii(char c) {
    // Only A to Z are folded; other bytes, UTF-8 sequences included, compare as they are.
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// Finds hits of `needle` in `haystack`: the first one, or the last one when `last`.
class Matcher {
  public:
    Matcher(const std::string& needle, LetterCase letterCase)
        : ignoreCase_(letterCase == LetterCase::Ignore), needle_(needle) {
        if (ignoreCase_) {
            std::transform(needle_.begin(), needle_.end(), needle_.begin(), foldAscii);
        }
    }

    std::uint64_t size() const { return needle_.size(); }

    std::uint64_t find(std::string_view haystack, bool last) {
        if (ignoreCase_) {
            // The folded copy goes into a reused member buffer; folding keeps the length, so an
            // offset into it is also an offset into the original bytes.
            folded_.assign(haystack.begin(), haystack.end());
            std::transform(folded_.begin(), folded_.end(), folded_.begin(), foldAscii);
            haystack = {folded_.data(), folded_.size()};
        }
        std::uint64_t hit = LogText::npos;
        std::uint64_t offset = 0;
        while (offset + needle_.size() <= haystack.size()) {
            const void* at = ::memmem(haystack.data() + offset, haystack.size() - offset,
                                      needle_.data(), needle_.size());
            if (at == nullptr) {
                break;
            }
            hit = static_cast<std::uint64_t>(static_cast<const char*>(at) - haystack.data());
            if (!last) {
                break;
            }
            // For the last hit the scan restarts one past each hit, so hits may overlap: "aa" in
            // "aaa" gives 1.
            offset = hit + 1;
        }
        return hit;
    }

  private:
    bool ignoreCase_;
    std::string needle_;
    std::vector<char> folded_;
};

// The hit in [begin, end) nearest to its start (forward) or its end (backward).
std::uint64_t findInRange(const LogText& text, Matcher& matcher, bool forward, std::uint64_t begin,
                          std::uint64_t end, const std::atomic<bool>& stop, std::uint64_t chunk) {
    // findInLog rejects an empty needle, so this never underflows. With a 5-byte needle each chunk
    // reads 4 bytes past its step, so a hit starting anywhere in the step fits in one read.
    const std::uint64_t overlap = matcher.size() - 1;
    begin = std::max(begin, text.begin());  // a text shown from its end on holds nothing before
    // The header line and the file are separate pieces; no hit spans them (a hit holds no
    // line break).
    const std::uint64_t headerEnd = LogText::kHeaderLine.size() + 1;
    std::vector<std::pair<std::uint64_t, std::uint64_t>> pieces;
    if (begin < headerEnd) {
        pieces.emplace_back(begin, std::min(end, headerEnd));
    }
    if (end > headerEnd) {
        pieces.emplace_back(std::max(begin, headerEnd), end);
    }
    if (!forward) {
        // Backward, the file piece is searched before the header piece.
        std::reverse(pieces.begin(), pieces.end());
    }
    for (const auto& [pieceBegin, pieceEnd] : pieces) {
        for (std::uint64_t done = 0; pieceBegin + done < pieceEnd && !stop; done += chunk) {
            const std::uint64_t length = std::min(chunk + overlap, pieceEnd - pieceBegin - done);
            // Backward chunks are cut from the piece's end: piece [100, 1100) with chunk 256 and
            // overlap 4 reads [840, 1100), then [584, 844).
            const std::uint64_t chunkBegin = forward ? pieceBegin + done : pieceEnd - done - length;
            const std::uint64_t hit =
                matcher.find(text.bytes(chunkBegin, chunkBegin + length), !forward);
            text.release(chunkBegin, chunkBegin + length);
            if (hit != LogText::npos) {
                return chunkBegin + hit;
            }
            // A read shorter than a full chunk reached the piece's edge, so the piece is done.
            if (length < chunk + overlap) {
                break;
            }
        }
    }
    return LogText::npos;
}

}  // namespace

std::uint64_t findInLog(const LogText& text, const SearchRequest& request,
                        const std::atomic<bool>& stop, std::uint64_t chunkBytes) {
    // An empty needle, or one longer than the whole text, finds nothing.
    if (request.needle.empty() || request.needle.size() > text.size()) {
        return LogText::npos;
    }
    Matcher matcher(request.needle, request.letterCase);
    const std::uint64_t from = std::min(request.from, text.size());
    std::uint64_t hit = LogText::npos;
    if (request.direction == SearchDirection::Forward) {
        hit = findInRange(text, matcher, true, from, text.size(), stop, chunkBytes);
        if (hit == LogText::npos && !stop) {
            // The wrapped range reaches needle size minus one bytes past from, so hits that start
            // before from are covered: with from 10 and a 3-byte needle it is [0, 12), holding
            // hits that start at 0 to 9.
            hit = findInRange(text, matcher, true, 0,
                              std::min(text.size(), from + matcher.size() - 1), stop, chunkBytes);
        }
    } else {
        hit = findInRange(text, matcher, false, 0, from, stop, chunkBytes);
        if (hit == LogText::npos && !stop) {
            // The wrapped range begins needle size minus one bytes before from, so it holds the
            // hits ending past from that the first pass skipped: from 10 with a 3-byte needle
            // starts at 8.
            hit = findInRange(text, matcher, false,
                              from > matcher.size() ? from - matcher.size() + 1 : 0, text.size(),
                              stop, chunkBytes);
        }
    }
    // A stopped search reports no hit, even one already found.
    return stop ? LogText::npos : hit;
}

LogSearch::LogSearch(QObject* parent) : QObject(parent) {}

LogSearch::~LogSearch() {
    cancel();
}

// stop_ is cleared only after the join, so the next start does not inherit it; the generation bump
// makes any queued finish a no-op.
void LogSearch::cancel() {
    stop_ = true;
    if (worker_.joinable()) {
        worker_.join();
    }
    stop_ = false;
    running_ = false;
    ++generation_;
}

void LogSearch::start(std::shared_ptr<const LogText> text, SearchRequest request) {
    cancel();
    running_ = true;
    // Read after cancel's increment, so this worker's answer matches only until the next cancel.
    const std::uint64_t generation = generation_;
    worker_ = std::thread([this, generation, text = std::move(text), request = std::move(request)] {
        const std::uint64_t hit = findInLog(*text, request, stop_);
        const std::uint64_t length = request.needle.size();
        QMetaObject::invokeMethod(
            this, [this, generation, hit, length] { finish(generation, hit, length); },
            Qt::QueuedConnection);
    });
}

void LogSearch::finish(std::uint64_t generation, std::uint64_t hit, std::uint64_t length) {
    // The stale check comes before the join, since worker_ may by then belong to a newer search.
    if (generation != generation_) {
        return;  // an abandoned search
    }
    // The worker ends right after posting this call, so the join returns promptly.
    if (worker_.joinable()) {
        worker_.join();
    }
    running_ = false;
    if (hit == LogText::npos) {
        emit notFound();
    } else {
        emit found(hit, hit + length);
    }
}

}  // namespace zantrel::mainwindow
