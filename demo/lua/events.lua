-- Event keys the game's parts talk through (CEventMgr).
return {
    harvest = 2301,   -- param: the coins of that harvest (CBigInteger)
    purchase = 2302,  -- param: { index = entry, price = CBigInteger }
    language = 2303,  -- param: the language code
}
