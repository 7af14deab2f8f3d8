/*
 * Holds the table of playable levels and tells which one is last, with compile-time checks that
 * keep the rows, their numbering and kLevelCount in step.
 */
#include "levels/LevelList.h"

#include <iterator>

#include "levels/Level_1.h"
#include "levels/Level_10.h"
#include "levels/Level_2.h"
#include "levels/Level_3.h"
#include "levels/Level_4.h"
#include "levels/Level_5.h"
#include "levels/Level_6.h"
#include "levels/Level_7.h"
#include "levels/Level_8.h"
#include "levels/Level_9.h"

namespace level {

namespace {

constexpr LevelEntry kLevels[] = {
    {1, &Level_1::createScene},   {2, &Level_2::createScene}, {3, &Level_3::createScene},
    {4, &Level_4::createScene},   {5, &Level_5::createScene}, {6, &Level_6::createScene},
    {7, &Level_7::createScene},   {8, &Level_8::createScene}, {9, &Level_9::createScene},
    {10, &Level_10::createScene},
};
static_assert(std::size(kLevels) == kLevelCount, "kLevelCount must count the rows of kLevels");

// Index i must hold number i + 1, so index 9 holds level 10. A swapped, repeated or skipped number
// makes this false and stops the build.
constexpr bool numberedInOrder() {
    for (std::size_t i = 0; i < std::size(kLevels); ++i) {
        if (kLevels[i].number != static_cast<int>(i) + 1) return false;
    }
    return true;
}
static_assert(numberedInOrder(), "row n of kLevels is level n");

}  // namespace

std::span<const LevelEntry> levels() {
    return kLevels;
}

bool isLastLevel(int number) {
    return number == kLevelCount;
}

}  // namespace level
