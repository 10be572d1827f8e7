#pragma once
// What the local payment provider sells: the six currency packs and the two membership plans.
// A deployment takes these from the provider; the local service answers with fixed ones.
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace kova::routes {

inline constexpr std::string_view kOfferCurrency = "USD";

struct QuellumPack {
  std::string_view id;
  std::string_view name;
  int64_t base_amount;
  int64_t bonus_amount;
  double price;
  std::optional<double> original_price;  // while on sale

  int64_t quellum_amount() const { return base_amount + bonus_amount; }
};

struct PlusPlan {
  std::string_view interval;  // "monthly" or "yearly"
  double price;
  int64_t days;
};

const std::vector<QuellumPack>& quellum_packs();
const QuellumPack* find_pack(std::string_view id);
const PlusPlan* find_plan(std::string_view interval);

}  // namespace kova::routes
