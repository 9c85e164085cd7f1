#pragma once

#include <QString>

// The hub's eight work tiles in their order, the right each needs and who may
// open it. Plain data and one rule, so the rights read as a table.
namespace HubLook {

constexpr int kCount = 8;

enum Index {
    kPatrol = 0,
    kInspection,
    kRepair,
    kChat,
    kNotice,
    kVisitor,
    kOnDuty,
    kContacts,
};

struct Tile
{
    const char *title;
    // The login record's right that "type" 1 accounts need for this tile.
    const char *right;
    const char *refusal;
};

// index must lie in [0, kCount).
const Tile &tile(int index);
QString title(int index);
QString right(int index);
QString refusal(int index);

// Whether an account of this "type" whose value of the tile's right is
// rightValue may open the tile: chat needs a non-estate account with the
// right; "type" 1 accounts need each tile's right; estate office accounts
// ("type" 0) may not take repairs.
bool mayOpen(int index, int accountType, int rightValue);

}
