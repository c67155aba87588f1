#include "ofx/frame_share.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace velotone::ofx {
namespace {

const OfxRectI kBounds{0, 0, 10, 6};

FrameKey base_key() { return FrameKey{2.0, {1.0, 1.0}, kBounds, "settings", SourceStamp{}}; }

// A window of any other frame computes its frame anew, and that frame
// replaces the one kept; windows of the kept frame share it.
TEST(FrameShare, WindowsOfTheKeptFrameShareItAndOthersComputeTheirOwn) {
    const std::pair<std::string, std::function<void(FrameKey&)>> others[] = {
        {"time", [](FrameKey& k) { k.time = 3.0; }},
        {"render scale", [](FrameKey& k) { k.render_scale.y = 0.5; }},
        {"bounds", [](FrameKey& k) { k.bounds.x2 = 11; }},
        {"settings", [](FrameKey& k) { k.settings = "other settings"; }},
        {"source memory", [](FrameKey& k) { k.source.data = &k; }},
        {"source rows", [](FrameKey& k) { k.source.row_bytes = -160; }},
        {"source premultiplication", [](FrameKey& k) { k.source.premultiplication = OFX::eImagePreMultiplied; }},
        {"source identifier", [](FrameKey& k) { k.source.identifier = "Source@3"; }},
        {"source pixels", [](FrameKey& k) { k.source.fingerprint = 1; }},
    };
    for (const auto& [what, change] : others) {
        SCOPED_TRACE(what);
        FrameShare share;
        const FrameShare::Ticket first = share.take(base_key());
        EXPECT_TRUE(first.computes);
        const FrameShare::Ticket second = share.take(base_key());
        EXPECT_FALSE(second.computes);
        EXPECT_EQ(second.frame, first.frame);
        FrameKey other = base_key();
        change(other);
        EXPECT_TRUE(share.take(other).computes);
        EXPECT_TRUE(share.take(base_key()).computes) << "the other frame replaced it";
    }
}

// The kept frame is let go once its windows have written every pixel of it,
// however they overlap, and at once by clear().
TEST(FrameShare, TheFrameIsLetGoOnceEveryPixelIsWritten) {
    FrameShare share;
    const FrameShare::Ticket ticket = share.take(base_key());
    const OfxRectI windows[] = {{0, 0, 10, 3}, {0, 2, 10, 4}, {-5, -5, 0, 10}, {0, 4, 5, 6}, {5, 4, 10, 6}};
    for (const OfxRectI& window : windows) {
        EXPECT_FALSE(share.take(base_key()).computes);
        share.served(ticket.frame, window);
    }
    EXPECT_TRUE(share.take(base_key()).computes);
    share.clear();
    EXPECT_TRUE(share.take(base_key()).computes);
}

// Windows waiting for a computation get what it publishes: its picture, or
// its failure (the status given, kOfxStatFailed when the computation ended
// without a word). None waits for ever, and a failed frame is let go.
TEST(FrameShare, WaitingWindowsGetTheComputationsResultOrItsFailure) {
    const struct {
        std::string end;
        std::function<void(FrameComputation&)> finish;
        OfxStatus status;
    } ends[] = {
        {"done", [](FrameComputation& c) { c.done(FramePicture{}); }, kOfxStatOK},
        {"memory failure", [](FrameComputation& c) { c.fail(kOfxStatErrMemory); }, kOfxStatErrMemory},
        {"left by an exception", [](FrameComputation&) {}, kOfxStatFailed},
    };
    for (const auto& each : ends) {
        SCOPED_TRACE(each.end);
        FrameShare share;
        const FrameShare::Ticket computing = share.take(base_key());
        std::vector<FrameShare::Ticket> waiting;
        for (int i = 0; i < 7; ++i) waiting.push_back(share.take(base_key()));
        std::atomic<int> got = 0;
        std::vector<std::thread> threads;
        for (const FrameShare::Ticket& ticket : waiting) {
            threads.emplace_back([&, frame = ticket.frame] { got += frame->wait().status == each.status; });
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        {
            FrameComputation computation(share, computing.frame);
            each.finish(computation);
        }
        for (std::thread& thread : threads) thread.join();
        EXPECT_EQ(got, 7);
        EXPECT_EQ(share.take(base_key()).computes, each.status != kOfxStatOK);
    }
}

}  // namespace
}  // namespace velotone::ofx
