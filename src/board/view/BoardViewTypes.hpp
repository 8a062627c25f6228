#pragma once
// Template registration of the card and pile views, so the board template can name
// NormalStack, CollectStack, NextHideStack, NextOpenStack and NormalPoker.

class BoardViewTypes {
public:
    static void Register();
};
