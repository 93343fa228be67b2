// hvctl currency CODE AMOUNT [CODE...]: an amount of one currency in others (all of the
// rates file by default), with each rate's date, as the currency converter shows them.

#include "Commands.h"

#include "CCalculator.h"
#include "CCurrencyDB.h"
#include "ConverterFiles.h"
#include "NameText.h"

#include "platform/Module.h"

#include <cstdio>
#include <vector>

int RunCurrency(const Arguments& args)
{
    if (const int status = CheckArguments(AmountsAsWords(args), "currency", {}, 1000); status >= 0)
        return status;
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: hvctl %s\n", CommandUsage("currency"));
        return 2;
    }
    CCurrencyDB db;
    if (!db.Load()) {
        std::fprintf(stderr, "hvctl currency: no rates in %s\n", Device::ToUtf8(CurrencyRatesPath()).c_str());
        return 1;
    }
    const int from = db.Find(args[0]);
    std::vector<int> to;
    for (std::size_t i = 2; i < args.size(); ++i)
        to.push_back(db.Find(args[i]));
    if (args.size() == 2) {
        for (int i = 0; i < db.Count(); ++i)
            to.push_back(i);
    }
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (i != 1 && db.Find(args[i]) < 0) {
            std::fprintf(stderr, "hvctl currency: no currency %s in the rates\n", args[i].c_str());
            return 1;
        }
    }
    // As the page converts its entry: read as a number, in single precision.
    const float amount = float(CCalculator::ReadNumber(args[1]));
    for (int record : to) {
        const CurrencyRecord& r = db.Records()[std::size_t(record)];
        std::printf("%s\t%s\t%s\t%s\n", r.code.c_str(), Device::ToUtf8(CurrencyAmountText(db.Convert(from, record, amount))).c_str(),
                    Device::ToUtf8(CurrencyDateText(r.date)).c_str(), StoredTextToUtf8(r.name).c_str());
    }
    return 0;
}
