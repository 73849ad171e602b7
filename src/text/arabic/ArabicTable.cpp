/*
 * Turns a logical Arabic letter into its isolated presentation form with one array read. The
 * constructor fills the record list, seeds a 256-entry block with identity values and then writes
 * the records over it, so a character of the block without a record converts to itself. Both
 * Convert overloads read that block and return input from outside it unchanged.
 */
#include "src/text/arabic/ArabicTable.h"

namespace tb {

namespace {
using G = GeneralArabicLetters;
using I = IsolatedArabicLetters;

constexpr ArabicMapping Map(G from, I to) {
    return {static_cast<int>(from), static_cast<int>(to)};
}
} // namespace

ArabicTable::ArabicTable()
    : mapList_{{
          Map(G::Hamza, I::Hamza),           Map(G::Alef, I::Alef),
          Map(G::AlefHamza, I::AlefHamza),   Map(G::WawHamza, I::WawHamza),
          Map(G::AlefMaksoor, I::AlefMaksoor), Map(G::AlefMagsora, I::AlefMaksora),
          Map(G::HamzaNabera, I::HamzaNabera), Map(G::Ba, I::Ba),
          Map(G::Ta, I::Ta),                 Map(G::Tha2, I::Tha2),
          Map(G::Jeem, I::Jeem),             Map(G::H7aa, I::H7aa),
          Map(G::Khaa2, I::Khaa2),           Map(G::Dal, I::Dal),
          Map(G::Thal, I::Thal),             Map(G::Ra2, I::Ra2),
          Map(G::Zeen, I::Zeen),             Map(G::Seen, I::Seen),
          Map(G::Sheen, I::Sheen),           Map(G::S9a, I::S9a),
          Map(G::Dha, I::Dha),               Map(G::T6a, I::T6a),
          Map(G::T6ha, I::T6ha),             Map(G::Ain, I::Ain),
          Map(G::Gain, I::Gain),             Map(G::Fa, I::Fa),
          Map(G::Gaf, I::Gaf),               Map(G::Kaf, I::Kaf),
          Map(G::Lam, I::Lam),               Map(G::Meem, I::Meem),
          Map(G::Noon, I::Noon),             Map(G::Ha, I::Ha),
          Map(G::Waw, I::Waw),               Map(G::Ya, I::Ya),
          Map(G::AlefMad, I::AlefMad),       Map(G::TaMarboota, I::TaMarboota),
          Map(G::PersianPe, I::PersianPe),   Map(G::PersianChe, I::PersianChe),
          Map(G::PersianZe, I::PersianZe),   Map(G::PersianGaf, I::PersianGaf),
          Map(G::PersianGaf2, I::PersianGaf2), Map(G::PersianYeh, I::PersianYeh),
      }} {
    // Identity first: without this pass, digits, marks and punctuation of the block would convert
    // to 0. For example, U+0660 has no record and stays U+0660.
    for (std::size_t i = 0; i < arabicBlock_.size(); ++i) {
        arabicBlock_[i] = static_cast<char16_t>(0x0600 + i);
    }
    // Backwards, so that the first record for a character is the one that stays.
    for (auto it = mapList_.rbegin(); it != mapList_.rend(); ++it) {
        // The index is not range-checked, so each record's source must lie in U+0600..U+06FF. Ba
        // (0x0628) writes 0xFE8F to slot 0x28.
        arabicBlock_[static_cast<std::size_t>(it->from - 0x0600)] = static_cast<char16_t>(it->to);
    }
}

const ArabicTable& ArabicTable::ArabicMapper() {
    // A function-local static is initialized once, on the first call, even when several threads
    // arrive together.
    static const ArabicTable table;
    return table;
}

int ArabicTable::Convert(int toBeConverted) const noexcept {
    if (toBeConverted >= 0x0600 && toBeConverted <= 0x06FF) {
        return arabicBlock_[static_cast<std::size_t>(toBeConverted - 0x0600)];
    }
    return toBeConverted;
}

char16_t ArabicTable::Convert(char16_t toBeConverted) const noexcept {
    const unsigned c = toBeConverted;
    // Unsigned subtraction wraps for smaller values, so one comparison tests both ends: 0x0041
    // becomes 0xFFFFFA41 and fails.
    if (c - 0x0600u < 0x100u) {
        return arabicBlock_[c - 0x0600u];
    }
    return toBeConverted;
}

} // namespace tb
