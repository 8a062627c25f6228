/*
 * Holds the two culture tables as compile-time constants and one atomic pointer to the current
 * one. Lookups by name go through Find, and Get turns a miss into en-US, so SetCurrent has a valid
 * address to store whatever the name. Because the tables are constant and never freed, a reference
 * from Current stays good after a later switch, though it still shows the old culture.
 */
#include "engine/Culture.hpp"

#include <atomic>

#include "engine/FileHelper.hpp"
#include "engine/Log.hpp"

namespace mx {

namespace {

constexpr Culture kEnUs{
    .name = "en-US",
    .decimal_separator = ".",
    .group_separator = ",",
    .group_size = 3,
    .negative_sign = "-",
    .number_decimal_digits = 2,
    .percent_decimal_digits = 2,
    .percent_positive_pattern = "n%",
    .percent_negative_pattern = "-n%",
    .percent_symbol = "%",
    .nan_symbol = "NaN",
    .positive_infinity_symbol = "∞",
    .negative_infinity_symbol = "-∞",
    .month_names = {"January", "February", "March", "April", "May", "June", "July", "August", "September",
                    "October", "November", "December"},
    .abbreviated_month_names = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov",
                                "Dec"},
    .day_names = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"},
    .abbreviated_day_names = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"},
};

// Numbers are written as in en-US; only the names differ.
constexpr Culture kZhCn{
    .name = "zh-CN",
    .decimal_separator = ".",
    .group_separator = ",",
    .group_size = 3,
    .negative_sign = "-",
    .number_decimal_digits = 2,
    .percent_decimal_digits = 2,
    .percent_positive_pattern = "n%",
    .percent_negative_pattern = "-n%",
    .percent_symbol = "%",
    .nan_symbol = "NaN",
    .positive_infinity_symbol = "∞",
    .negative_infinity_symbol = "-∞",
    .month_names = {"一月", "二月", "三月", "四月", "五月", "六月", "七月", "八月", "九月", "十月", "十一月",
                    "十二月"},
    .abbreviated_month_names = {"1月", "2月", "3月", "4月", "5月", "6月", "7月", "8月", "9月", "10月", "11月",
                                "12月"},
    .day_names = {"星期日", "星期一", "星期二", "星期三", "星期四", "星期五", "星期六"},
    .abbreviated_day_names = {"周日", "周一", "周二", "周三", "周四", "周五", "周六"},
};

// Points at a table from the start, so Current needs no null check.
std::atomic<const Culture*> g_current{&kEnUs};

}  // namespace

const Culture* Culture::Find(std::string_view culture_name) {
    for (const Culture* c : {&kEnUs, &kZhCn}) {
        // The whole name must match: "ZH-cn" finds zh-CN, while a bare "zh" finds nothing.
        if (FileHelper::EqualsIgnoreCase(c->name, culture_name)) return c;
    }
    return nullptr;
}

const Culture& Culture::Get(std::string_view culture_name) {
    if (const Culture* c = Find(culture_name)) return *c;
    log::Warningf("[Culture] unknown culture \"{}\"; en-US used", culture_name);
    return kEnUs;
}

const Culture& Culture::EnUs() {
    return kEnUs;
}

const Culture& Culture::Current() {
    return *g_current.load(std::memory_order_acquire);
}

// An unknown name is not ignored: with zh-CN current, it switches the process back to en-US.
void Culture::SetCurrent(std::string_view culture_name) {
    g_current.store(&Get(culture_name), std::memory_order_release);
}

}  // namespace mx
