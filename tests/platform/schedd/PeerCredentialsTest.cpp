/*
 * Checks who may use the control socket: isPeerAllowed(peer, service) accepts only equal user ids,
 * and root is no exception, while peerUid reads the user id at the other end of a connected Unix
 * socket.
 */
#include "PeerCredentials.h"

#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "PlatformError.h"

namespace zantrel::schedd {
namespace {

TEST(PeerCredentialsTest, OnlyTheServiceUserIsAllowed) {
    EXPECT_TRUE(isPeerAllowed(1000, 1000));
    EXPECT_TRUE(isPeerAllowed(0, 0));
    EXPECT_FALSE(isPeerAllowed(1001, 1000));
    EXPECT_FALSE(isPeerAllowed(0, 1000));  // not even root commands another user's service
    EXPECT_FALSE(isPeerAllowed(1000, 0));
}

TEST(PeerCredentialsTest, ReadsThePeerOfAConnectedSocket) {
    int pair[2];
    // Both ends of a socketpair belong to this process, so the peer must be the test's own
    // effective user id; an invalid descriptor throws instead.
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
    EXPECT_EQ(peerUid(pair[0]), ::geteuid());
    ::close(pair[0]);
    ::close(pair[1]);
    EXPECT_THROW(peerUid(-1), platform::PlatformError);
}

}  // namespace
}  // namespace zantrel::schedd
