// Who owes what over 200,000 entries: 200 customers with 500 invoices and 500 payments
// each, the balance of every customer as of one day. Goal: under 200 ms for all of them.
#include "accounts/Receivables.h"

#include <benchmark/benchmark.h>

namespace {

struct Account {
    std::vector<accounts::OpenInvoice> invoices;
    std::vector<accounts::Payment> payments;
};

std::vector<Account> office() {
    std::vector<Account> customers(200);
    qint64 id = 0;
    const QDate start(2020, 1, 1);
    for (Account& customer : customers) {
        for (int n = 0; n < 500; ++n) {
            const QDate issued = start.addDays(n * 4);
            const qint64 amount = 1000 + (id * 7919) % 90000;
            customer.invoices.push_back({++id, issued, issued.addDays(30), amount});
            // Most paid in full, one in five short by a bank fee, some not at all.
            if (n % 10 != 9)
                customer.payments.push_back({++id, issued.addDays(25), amount - (n % 5 == 0 ? 660 : 0), 0});
        }
    }
    return customers;
}

void BM_BalancesOf200000Entries(benchmark::State& state) {
    const std::vector<Account> customers = office();
    for (auto _ : state) {
        qint64 owed = 0;
        for (const Account& customer : customers)
            owed += accounts::balanceOf(customer.invoices, customer.payments, QDate(2025, 6, 30)).balance;
        benchmark::DoNotOptimize(owed);
    }
}
BENCHMARK(BM_BalancesOf200000Entries)->Unit(benchmark::kMillisecond);

} // namespace
