/*
 * Holds the two halves of a scripted chat, which add_level_talk in demo.cpp plays by alternating
 * between the arrays at the same index. With 65 messages for each speaker the 24 lines run through
 * twice and then on to index 16. Changing a line therefore changes up to three messages.
 */
#include "seed/demo_lines.h"

namespace kova::seed {

// pixel speaks first, so each line here has to work as the opening for nova's line at the same
// index: "what is your best time so far?" at 6 is answered by "4:12 with two deaths". An array
// with fewer texts than its declared size would end in null pointers, which the chat code would
// then use as message text.
const std::array<const char*, 24> kPixelLines = {
    "ok first impressions of the lava level?",
    "the moving platforms are on a 3 second loop btw",
    "I can slow them down if it feels unfair",
    "new build is up, grab it from the usual folder",
    "did the checkpoint trigger this time?",
    "I redrew the background, the glow was too much",
    "what is your best time so far?",
    "that is faster than my own route, how??",
    "I think you found a skip I did not plan for",
    "should I patch it or leave it in as a secret?",
    "ok leaving it in. calling it the nova gap",
    "I added a coin trail to hint at the proper route",
    "the boss arena needs more room, right?",
    "tried a darker palette, sending screenshots",
    "lol the fireball clipped through the wall",
    "fixed. it was a one pixel gap in the collision map",
    "music is done too, tell me if the loop is annoying",
    "do you want an any% and a 100% category?",
    "I can set up a leaderboard in the game's menu",
    "rune wants to try it as well, ok to share?",
    "heading to bed, the next build is coming tomorrow",
    "good morning! build 7 is up",
    "the lava rises faster after the second key now",
    "honest opinion: too hard for a first level?",
};

// Answers to kPixelLines, entry by entry, so lines are moved, added or removed in both arrays
// together. Index 6 is also the message that add_level_talk edits afterwards; its new text repeats
// this line and adds to it.
const std::array<const char*, 24> kNovaLines = {
    "the jumps feel great, the lava glow is a bit bright",
    "noted, I will time the platforms on my next run",
    "no, keep them. it is tense in a good way",
    "downloading now",
    "yes! no more restarting from the start",
    "much easier on the eyes",
    "4:12 with two deaths",
    "wall jump off the second pillar, skips the whole key room",
    "happy accident then",
    "leave it. runners love a secret",
    "I am honoured",
    "nice, casual players will love that",
    "a little, the second phase gets cramped",
    "the darker one, no contest",
    "haha it looked intentional for a second",
    "collision maps, the eternal enemy",
    "the loop is fine, maybe a softer drum",
    "both! 100% with all coins",
    "please do, I want my name at the top",
    "sure, the more the merrier",
    "night! great work today",
    "downloading, will run it after breakfast",
    "that makes the last stretch really exciting",
    "a bit, but with the coin trail it is fair",
};

}  // namespace kova::seed
