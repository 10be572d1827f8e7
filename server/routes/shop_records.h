#pragma once
// The shop's stored rows as the records the clients read.
#include "codec/value.h"
#include "store/shop.h"

namespace kova::routes {

codec::Value shop_item_record(const store::ShopItemRow& item);
codec::Value purchase_record(const store::PurchaseRow& purchase);
codec::Value inventory_record(const store::InventoryRow& entry);
// A time as the date-time text some shop records carry ("2026-12-15T10:21:37.000Z").
std::string date_time_text(int64_t milliseconds);

}  // namespace kova::routes
