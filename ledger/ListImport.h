#pragma once

#include "ledger/Customer.h"
#include "ledger/Item.h"
#include "platform/Result.h"

#include <QByteArray>
#include <QStringList>
#include <vector>

namespace ledger {

// What an import file holds: the rows that can be taken, and each refused row named
// with its reason ("12 行目: …"). The file as a whole fails when it cannot be read or
// its header lacks a column that must be there.
template <typename T> struct ImportRows {
    std::vector<T> rows;
    QStringList refused;
};

// Items: the header names 名称, 単価, 税区分 (標準, 軽減 or 対象外) and optionally コード.
platform::Result<ImportRows<Item>> readItemFile(const QByteArray& bytes);
// Customers: 名称, 敬称, 締日 (1–28 or 末日), 支払条件 (翌月末, 翌々月10日, 30日後 …),
// optionally メール and メモ.
platform::Result<ImportRows<Customer>> readCustomerFile(const QByteArray& bytes);

} // namespace ledger
