-- The game's texts in English and Arabic. Arabic is shaped (joined letter forms, right to
-- left) with ArabicFixer before it reaches a text component.
local lang = { current = "en", bound = {} }

local texts = {
    title = { en = "Coin Garden", ar = "حديقة العملات" },
    shop = { en = "Shop", ar = "المتجر" },
    shopTitle = { en = "Upgrade shop", ar = "متجر الترقيات" },
    back = { en = "Garden", ar = "الحديقة" },
    buy = { en = "Buy", ar = "شراء" },
    switch = { en = "عربي", ar = "English" },
    upgrade = { en = "Upgrade %d", ar = "ترقية %d" },
    price = { en = "Price %s", ar = "السعر %s" },
    owned = { en = "x%d", ar = "x%d" },
}

-- The text of `key` in the current language, formatted with the extra arguments.
function lang.get(key, ...)
    local entry = texts[key]
    local raw = entry and entry[lang.current] or key
    if select("#", ...) > 0 then raw = string.format(raw, ...) end
    if lang.current == "ar" then return ArabicFixer.Fix(raw) end
    return raw
end

-- A text component that shows `key` and follows language switches.
function lang.bind(label, key)
    lang.bound[#lang.bound + 1] = { label = label, key = key }
    label.text = lang.get(key)
end

-- Switches every bound text; returns how many were set.
function lang.set(code)
    lang.current = code
    for _, b in ipairs(lang.bound) do b.label.text = lang.get(b.key) end
    return #lang.bound
end

return lang
