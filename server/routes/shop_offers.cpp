/*
 * Holds the fixed offers and finds them by pack id or plan interval, giving null for an unknown
 * one.
 */
#include "routes/shop_offers.h"

#include <array>

namespace kova::routes {

const std::vector<QuellumPack>& quellum_packs() {
  // Base amount, bonus, price, then the price before a sale: pack4 gives 2500 + 375 = 2875.
  static const std::vector<QuellumPack> packs = {
      {"pack1", "Pinch of Quellum", 100, 0, 0.99, std::nullopt},
      {"pack2", "Pouch of Quellum", 500, 25, 4.99, std::nullopt},
      {"pack3", "Satchel of Quellum", 1000, 100, 9.99, std::nullopt},
      {"pack4", "Chest of Quellum", 2500, 375, 19.99, 24.99},
      {"pack5", "Vault of Quellum", 5000, 1000, 49.99, std::nullopt},
      {"pack6", "Hoard of Quellum", 10000, 2500, 99.99, std::nullopt},
  };
  return packs;
}

const QuellumPack* find_pack(std::string_view id) {
  for (const auto& pack : quellum_packs()) {
    if (pack.id == id) return &pack;
  }
  return nullptr;
}

const PlusPlan* find_plan(std::string_view interval) {
  // Static, so the returned pointer stays valid after the call; the last value is the plan's
  // length in days.
  static constexpr std::array<PlusPlan, 2> plans = {{{"monthly", 4.99, 30}, {"yearly", 49.99, 365}}};
  for (const auto& plan : plans) {
    if (plan.interval == interval) return &plan;
  }
  return nullptr;
}

}  // namespace kova::routes
