#include "routes/route_names.h"

namespace kova::routes {

const std::vector<std::string_view>& all_route_names() {
  static const std::vector<std::string_view> names = {
      "acceptFriendRequest", "acceptMatchProposal", "addToUserList", "amIFollowing", "attemptOtp",
      "authorizeGroupIconUpload", "authorizeImageUpload", "authorizePfpUpload", "awaitFile", "banUser",
      "blockUser", "bookmarkPost", "bounced", "cancelAccountDeletion", "cancelSubscription",
      "claimCollectable", "confirmAccountDeletion", "confirmGroupIconUpload", "confirmImageUpload",
      "confirmPfpUpload", "confirmVideoUpload", "craftItem", "createBillingPortal", "createBot",
      "createChannel", "createChat", "createFriendRequest", "createGroup", "createGroupChat",
      "createGroupRole", "createKovaPlusCheckout", "createQuellumCheckout", "createReport", "createUserList",
      "declineFriendRequest", "declineMatchProposal", "deleteChatMessage", "deleteDraft", "deleteFriendship",
      "deleteGroup", "deleteGroupRole", "deleteNotifications", "deletePost", "deleteUserList", "draftPost",
      "editChatMessage", "editPost", "endCall", "equipItem", "finalizePost", "followUser",
      "friendshipStatusFor", "getAudio", "getAudios", "getCallToken", "getChannel", "getChannelSensitives",
      "getCraftingLog", "getCurrentUser", "getCurrentUserChannels", "getDocument", "getDocuments", "getDraft",
      "getEquippedItems", "getFile", "getFollowVectors", "getFriendshipStatus", "getFriendshipStatuses",
      "getGithubPipelines", "getGroup", "getGroupBySlug", "getGroupMemberships", "getGroups", "getImage",
      "getImages", "getItem", "getK8sDeployments", "getLeaderboard", "getMyChannel", "getMyDregmoorSave",
      "getMyHighScore", "getMyInventory", "getMyPurchases", "getMyReactions", "getMyStats", "getNxProjects",
      "getOrbixGame", "getPoll", "getPost", "getPostAnalytics", "getPosts", "getQuellumBalance",
      "getQuellumPrices", "getRecipe", "getSubscriptionStatus", "getThreadForPost", "getTrendingHashtags",
      "getTusEndpoint", "getUser", "getUserByName", "getUserChannels", "getUserInventory",
      "getUserListMembers", "getUserPreferences", "getUsers", "getUsersByUsername", "getVideo", "getVideos",
      "grantGroupRole", "joinGroup", "leaveGroup", "listAchievementGrants", "listAchievements",
      "listActiveCalls", "listBadgeGrants", "listBadges", "listBlockedUsers", "listChannelVideos",
      "listChatCandidates", "listChatMessages", "listChats", "listDevelopers", "listFeedPosts",
      "listFeedPostsUnauthenticated", "listFriends", "listGames", "listGroupChats", "listGroupMembers",
      "listGroupMembershipVectors", "listGroupRoles", "listGroups", "listGroupsICreated", "listGroupsIOwn",
      "listGroupsImIn", "listGroupsUnauthenticated", "listHighScores", "listHotPosts", "listItems",
      "listMatchProposals", "listMessages", "listMutedUsers", "listMyBookmarks", "listMyBots",
      "listMyChannels", "listMyDrafts", "listMyUserLists", "listNotifications", "listOrbixMatches",
      "listPostReplies", "listPublishers", "listRecipes", "listReports", "listRouteMetrics", "listShopItems",
      "listUserPosts", "listUserPostsWithMeta", "listenForAchievementGrants", "listenForAchievements",
      "listenForCallEvents", "listenForChatMessages", "listenForFeedPosts", "listenForNotifications",
      "listenForOrbixPlays", "listenForPostReplies", "listenForProposalAcceptance", "listenToLikesOnPosts",
      "listenToMyLikes", "listenToPoints", "listenToPostCount", "listenToPosts", "listenToUsers", "loginUser",
      "logoutUser", "markChatRead", "markNotificationsRead", "muteUser", "newAiOrbixMatch", "oauthAuthorize",
      "oauthDiscovery", "oauthJwks", "oauthToken", "oauthUserinfo", "pinPost", "placePiece", "proposeMatch",
      "purchaseItem", "purchaseShopItem", "reactToPost", "recindFriendRequest", "registerDevice",
      "registerUser", "removeFromUserList", "reportPellomScore", "requestAccountDeletion",
      "requestLoginEmail", "requestRegistrationEmail", "resolveReport", "revokeGroupRole",
      "searchChatMessages", "searchPosts", "searchUsers", "sendChatMessage", "setChannelLogo",
      "setGroupChatPermissions", "setGroupMemberRole", "setUserPreferences", "startCall", "streamCurrentUser",
      "streamOrbixMatch", "submitRegistrationOtp", "suggestGames", "suggestGroups", "suggestUsers",
      "testNotification", "trackAnalytic", "trackCdnMetric", "trackPostView", "triggerRedeployment",
      "unbanUser", "unblockUser", "unbookmarkPost", "unequipItem", "unfollowUser", "unmuteUser", "unpinPost",
      "unregisterDevice", "updateChannel", "updateDmPreference", "updateFavoriteItems", "updateGroup",
      "updateGroupRole", "updateProfile", "votePoll",
  };
  return names;
}

bool is_stream_route(std::string_view name) {
  static const std::vector<std::string_view> streams = {
      "awaitFile", "listenForAchievementGrants", "listenForAchievements", "listenForCallEvents",
      "listenForChatMessages", "listenForFeedPosts", "listenForNotifications", "listenForOrbixPlays",
      "listenForPostReplies", "listenForProposalAcceptance", "listenToLikesOnPosts", "listenToMyLikes",
      "listenToPoints", "listenToPostCount", "listenToPosts", "listenToUsers", "streamCurrentUser",
      "streamOrbixMatch",
  };
  for (auto stream : streams) {
    if (stream == name) return true;
  }
  return false;
}

std::string route_path(std::string_view name) {
  std::string path = "/";
  for (char c : name) {
    if (c >= 'A' && c <= 'Z') {
      path += '-';
      path += static_cast<char>(c - 'A' + 'a');
      continue;
    }
    path += c;
  }
  return path;
}

}  // namespace kova::routes
