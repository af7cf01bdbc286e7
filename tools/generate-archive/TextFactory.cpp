/*
 * Composes the names, search texts, sentences and section titles of a synthetic archive from fixed
 * vocabulary tables. Random choices come from the RandomSource that the caller passes in, so the
 * sequence of draws decides the result. Names are put together by small composing functions and
 * pass through Fitting, which composes again until the lengths lie in the allowed ranges. Search
 * texts and sentences take their words from a ranked vocabulary that the constructor assembles
 * once and Word then samples. A search text starts from a finished name, so the name has to be
 * composed first.
 */
#include "TextFactory.h"

#include "RandomSource.h"

#include <array>
#include <initializer_list>
#include <span>
#include <stdexcept>
#include <string_view>

namespace {

// One phrase in three languages. The same Term supplies all three names of an entry, which keeps
// them translations of each other. The views point at string literals and so stay valid for the
// whole run.
struct Term
{
    std::string_view de;
    std::string_view en;
    std::string_view es;
};

// Used for plants and for plant parts alike; HerbLeaf decides which one comes first in each
// language.
struct Plant
{
    std::string_view de; // stem for German compounds, e.g. "Süßholz" + "wurzel"
    std::string_view en;
    std::string_view es;
    std::string_view latin; // genitive
};

// One spoken syllable in three spellings. The toned spelling begins with the same ASCII consonant
// as the plain one, which AddPinyin relies on when it capitalises both through their first byte.
struct Syllable
{
    std::string_view plain; // always starts with a consonant, so capitalising is ASCII-only
    std::string_view toned;
    std::string_view hanzi;
};

// A dosage form. Its pinyin and hanzi are appended to the random syllables of a name, so they
// count towards the pinyin and Chinese length limits as well.
struct Form
{
    std::string_view de;
    std::string_view en;
    std::string_view es;
    std::string_view pinyin;
    std::string_view hanzi;
};

// pointCount is the upper bound for the point number that PointLeaf draws, so each channel only
// gets numbers from its own range.
struct Channel
{
    std::string_view de;
    std::string_view en;
    std::string_view es;
    int pointCount;
};

// Each hanzi value is a single character, so the number of syllables drawn is also the number of
// Chinese characters. Plain spellings may repeat with another tone and character, as "gui" and
// "zhu" do; names that differ in Chinese can therefore look the same in plain pinyin.
constexpr std::array syllables{
    Syllable{"gan", "gān", "甘"},     Syllable{"cao", "cǎo", "草"},
    Syllable{"bai", "bái", "白"},     Syllable{"shao", "sháo", "芍"},
    Syllable{"dang", "dāng", "当"},   Syllable{"gui", "guī", "归"},
    Syllable{"huang", "huáng", "黄"}, Syllable{"qi", "qí", "芪"},
    Syllable{"ren", "rén", "人"},     Syllable{"shen", "shēn", "参"},
    Syllable{"fu", "fú", "茯"},       Syllable{"ling", "líng", "苓"},
    Syllable{"chuan", "chuān", "川"}, Syllable{"xiong", "xiōng", "芎"},
    Syllable{"di", "dì", "地"},       Syllable{"mu", "mǔ", "母"},
    Syllable{"dan", "dān", "丹"},     Syllable{"pi", "pí", "皮"},
    Syllable{"zhi", "zhǐ", "枳"},     Syllable{"shi", "shí", "实"},
    Syllable{"chen", "chén", "陈"},   Syllable{"xiang", "xiāng", "香"},
    Syllable{"jiang", "jiāng", "姜"}, Syllable{"zao", "zǎo", "枣"},
    Syllable{"he", "hé", "合"},       Syllable{"hua", "huā", "花"},
    Syllable{"ye", "yè", "叶"},       Syllable{"zi", "zǐ", "子"},
    Syllable{"gen", "gēn", "根"},     Syllable{"jin", "jīn", "金"},
    Syllable{"yin", "yín", "银"},     Syllable{"lian", "lián", "连"},
    Syllable{"qiao", "qiào", "翘"},   Syllable{"ma", "má", "麻"},
    Syllable{"xing", "xìng", "杏"},   Syllable{"tao", "táo", "桃"},
    Syllable{"hong", "hóng", "红"},   Syllable{"mai", "mài", "麦"},
    Syllable{"dong", "dōng", "冬"},   Syllable{"wu", "wǔ", "五"},
    Syllable{"wei", "wèi", "味"},     Syllable{"san", "sān", "三"},
    Syllable{"shou", "shǒu", "首"},   Syllable{"yao", "yào", "药"},
    Syllable{"gou", "gǒu", "枸"},     Syllable{"shan", "shān", "山"},
    Syllable{"zhu", "zhū", "茱"},     Syllable{"tong", "tōng", "通"},
    Syllable{"ze", "zé", "泽"},       Syllable{"xie", "xiè", "泻"},
    Syllable{"long", "lóng", "龙"},   Syllable{"gu", "gǔ", "骨"},
    Syllable{"li", "lì", "蛎"},       Syllable{"suan", "suān", "酸"},
    Syllable{"yuan", "yuǎn", "远"},   Syllable{"bo", "bò", "薄"},
    Syllable{"tian", "tiān", "天"},   Syllable{"men", "mén", "门"},
    Syllable{"chong", "chōng", "冲"}, Syllable{"tai", "tài", "太"},
    Syllable{"xi", "xī", "溪"},       Syllable{"quan", "quán", "泉"},
    Syllable{"feng", "fēng", "风"},   Syllable{"chi", "chí", "池"},
    Syllable{"hai", "hǎi", "海"},     Syllable{"guan", "guān", "关"},
    Syllable{"zu", "zú", "足"},       Syllable{"sheng", "shēng", "生"},
    Syllable{"jing", "jīng", "精"},   Syllable{"qing", "qīng", "青"},
    Syllable{"hao", "hāo", "蒿"},     Syllable{"lu", "lù", "鹿"},
    Syllable{"jiao", "jiāo", "胶"},   Syllable{"niu", "niú", "牛"},
    Syllable{"sha", "shā", "沙"},     Syllable{"ju", "jú", "菊"},
    Syllable{"sang", "sāng", "桑"},   Syllable{"bei", "bèi", "贝"},
    Syllable{"ban", "bàn", "半"},     Syllable{"xia", "xià", "夏"},
    Syllable{"chai", "chái", "柴"},   Syllable{"fang", "fáng", "防"},
    Syllable{"qiang", "qiāng", "羌"}, Syllable{"huo", "huó", "活"},
    Syllable{"du", "dú", "独"},       Syllable{"zhu", "zhú", "竹"},
    Syllable{"ku", "kǔ", "苦"},       Syllable{"nan", "nán", "南"},
    Syllable{"kou", "kòu", "蔻"},     Syllable{"rou", "ròu", "肉"},
    Syllable{"gui", "guì", "桂"},     Syllable{"yu", "yù", "玉"},
    Syllable{"ping", "píng", "屏"},
};

// The German column holds stems that take a plant part without a space, including any linking
// letters: "Pfingstrosen" + "wurzel" becomes "Pfingstrosenwurzel". The Spanish column is lower
// case because the plant follows the part there.
constexpr std::array plants{
    Plant{"Süßholz", "Licorice", "regaliz", "Glycyrrhizae"},
    Plant{"Ingwer", "Ginger", "jengibre", "Zingiberis"},
    Plant{"Pfingstrosen", "Peony", "peonía", "Paeoniae"},
    Plant{"Engelwurz", "Angelica", "angélica", "Angelicae"},
    Plant{"Tragant", "Astragalus", "astrágalo", "Astragali"},
    Plant{"Ginseng", "Ginseng", "ginseng", "Ginseng"},
    Plant{"Zimt", "Cinnamon", "canela", "Cinnamomi"},
    Plant{"Rhabarber", "Rhubarb", "ruibarbo", "Rhei"},
    Plant{"Chrysanthemen", "Chrysanthemum", "crisantemo", "Chrysanthemi"},
    Plant{"Geißblatt", "Honeysuckle", "madreselva", "Lonicerae"},
    Plant{"Pfefferminz", "Peppermint", "menta", "Menthae"},
    Plant{"Jujuben", "Jujube", "azufaifo", "Jujubae"},
    Plant{"Bocksdorn", "Lycium", "cambronera", "Lycii"},
    Plant{"Rehmannia", "Rehmannia", "rehmannia", "Rehmanniae"},
    Plant{"Magnolien", "Magnolia", "magnolia", "Magnoliae"},
    Plant{"Maulbeer", "Mulberry", "morera", "Mori"},
    Plant{"Pfirsich", "Peach", "melocotón", "Persicae"},
    Plant{"Aprikosen", "Apricot", "albaricoque", "Armeniacae"},
    Plant{"Lotus", "Lotus", "loto", "Nelumbinis"},
    Plant{"Schisandra", "Schisandra", "esquisandra", "Schisandrae"},
    Plant{"Goldfaden", "Coptis", "coptis", "Coptidis"},
    Plant{"Helmkraut", "Skullcap", "escutelaria", "Scutellariae"},
    Plant{"Bitterorangen", "Bitter orange", "naranja amarga", "Aurantii"},
    Plant{"Mandarinen", "Tangerine", "mandarina", "Citri reticulatae"},
    Plant{"Kardamom", "Cardamom", "cardamomo", "Amomi"},
    Plant{"Meerträubchen", "Ephedra", "efedra", "Ephedrae"},
    Plant{"Hasenohr", "Bupleurum", "bupleuro", "Bupleuri"},
    Plant{"Kudzu", "Kudzu", "kudzu", "Puerariae"},
    Plant{"Safran", "Saffron", "azafrán", "Croci"},
    Plant{"Färberdistel", "Safflower", "cártamo", "Carthami"},
    Plant{"Beifuß", "Mugwort", "artemisa", "Artemisiae"},
    Plant{"Wegerich", "Plantain", "llantén", "Plantaginis"},
    Plant{"Knöterich", "Fleeceflower", "polígono", "Polygoni"},
    Plant{"Yams", "Yam", "ñame", "Dioscoreae"},
    Plant{"Gardenien", "Gardenia", "gardenia", "Gardeniae"},
    Plant{"Forsythien", "Forsythia", "forsitia", "Forsythiae"},
    Plant{"Weißdorn", "Hawthorn", "espino blanco", "Crataegi"},
    Plant{"Fenchel", "Fennel", "hinojo", "Foeniculi"},
    Plant{"Gewürznelken", "Clove", "clavo", "Caryophylli"},
    Plant{"Salbei", "Sage", "salvia", "Salviae"},
};

// The German parts are lower case because they end a compound, while the Spanish and Latin ones
// are capitalised because they open the name: "Raíz de regaliz", "Radix Glycyrrhizae". Here the
// latin field holds the leading noun and not a genitive.
constexpr std::array plantParts{
    Plant{"wurzel", "root", "Raíz", "Radix"},
    Plant{"wurzelstock", "rhizome", "Rizoma", "Rhizoma"},
    Plant{"rinde", "bark", "Corteza", "Cortex"},
    Plant{"blüte", "flower", "Flor", "Flos"},
    Plant{"frucht", "fruit", "Fruto", "Fructus"},
    Plant{"samen", "seed", "Semilla", "Semen"},
    Plant{"kraut", "herb", "Hierba", "Herba"},
    Plant{"blatt", "leaf", "Hoja", "Folium"},
    Plant{"zweig", "twig", "Rama", "Ramulus"},
    Plant{"schale", "peel", "Cáscara", "Pericarpium"},
};

// Each text brings its own leading comma or space, because HerbLeaf appends it without a
// separator. An entry that lacks one would run into the name.
constexpr std::array herbQualifiers{
    Term{", roh", ", raw", ", cruda"},
    Term{", geröstet", ", roasted", ", tostada"},
    Term{", in Honig gebraten", ", honey-fried", ", frita con miel"},
    Term{", in Wein getränkt", ", wine-soaked", ", macerada en vino"},
    Term{", verkohlt", ", charred", ", carbonizada"},
    Term{", frisch", ", fresh", ", fresca"},
    Term{", weiß", ", white", ", blanca"},
    Term{", rot", ", red", ", roja"},
    Term{" aus Sichuan", " from Sichuan", " de Sichuan"},
};

constexpr std::array formulaForms{
    Form{"Dekokt", "Decoction", "Decocción", "Tang", "汤"},
    Form{"Pulver", "Powder", "Polvo", "San", "散"},
    Form{"Pille", "Pill", "Píldora", "Wan", "丸"},
    Form{"Paste", "Paste", "Pasta", "Gao", "膏"},
    Form{"Trank", "Drink", "Bebida", "Yin", "饮"},
    Form{"Elixierpille", "Elixir pill", "Píldora elixir", "Dan", "丹"},
};

// One purpose contains literal double quotes, so formula names can carry characters that a writer
// of JSON has to escape.
constexpr std::array formulaPurposes{
    Term{"zur Stärkung der Milz", "to strengthen the spleen", "para fortalecer el bazo"},
    Term{"der vier Edlen", "of four gentlemen", "de los cuatro caballeros"},
    Term{"zur Kühlung der Leber", "to cool the liver", "para enfriar el hígado"},
    Term{"gegen äußere Wind-Kälte", "against wind-cold", "contra viento-frío"},
    Term{"der sechs Geschmäcker", "of six flavors", "de los seis sabores"},
    Term{"zur Beruhigung des Shen", "to calm the Shen", "para calmar el Shen"},
    Term{"des freien Wanderers", "of the free wanderer", "del vagabundo libre"},
    Term{"zur Auffüllung der Niere", "to replenish the kidney", "para tonificar el riñón"},
    Term{"gegen Feuchte-Hitze", "against damp-heat", "contra humedad-calor"},
    Term{"des Jade-Windschirms", "of the jade windscreen", "del biombo de jade"},
    Term{"der zwei Alten", "of two aged ones", "de los dos ancianos"},
    Term{"zur Belebung des Blutes", "to invigorate the blood", "para vigorizar la sangre"},
    Term{"zum Absenken des Qi", "to descend the Qi", "para descender el Qi"},
    Term{"zum Lösen der Oberfläche", "to release the exterior", "para liberar el exterior"},
    Term{"\"Goldener Schrein\"", "\"Golden cabinet\"", "\"Cofre dorado\""},
    Term{"der großen Wiederherstellung", "of great restoration", "de la gran restauración"},
};

constexpr std::array formulaModifiers{
    Term{" mit Zusätzen", " with additions", " con adiciones"},
    Term{", modifiziert", ", modified", ", modificada"},
    Term{" nach Zhang", " after Zhang", " según Zhang"},
};

// The Chinese forms have one to three characters. Together with at most three syllables that gives
// no more than six, which is exactly maxChineseLength; a longer form would make some draws fail
// the length check.
constexpr std::array patentForms{
    Form{"Tabletten", "Tablets", "Tabletas", "Pian", "片"},
    Form{"Kapseln", "Capsules", "Cápsulas", "Jiao Nang", "胶囊"},
    Form{"Granulat", "Granules", "Gránulos", "Ke Li", "颗粒"},
    Form{"Tropfpillen", "Dripping pills", "Píldoras de goteo", "Di Wan", "滴丸"},
    Form{"Trinkampullen", "Oral liquid", "Líquido oral", "Kou Fu Ye", "口服液"},
    Form{"Sirup", "Syrup", "Jarabe", "Tang Jiang", "糖浆"},
    Form{"Pflaster", "Plaster", "Parche", "Tie", "贴"},
};

// A point leaf draws its channel from here without knowing the chapter it hangs in, so a point of
// the lung channel may well appear below the chapter of another channel.
constexpr std::array channels{
    Channel{"Lunge", "Lung", "Pulmón", 11},
    Channel{"Dickdarm", "Large intestine", "Intestino grueso", 20},
    Channel{"Magen", "Stomach", "Estómago", 45},
    Channel{"Milz", "Spleen", "Bazo", 21},
    Channel{"Herz", "Heart", "Corazón", 9},
    Channel{"Dünndarm", "Small intestine", "Intestino delgado", 19},
    Channel{"Blase", "Bladder", "Vejiga", 67},
    Channel{"Niere", "Kidney", "Riñón", 27},
    Channel{"Perikard", "Pericardium", "Pericardio", 9},
    Channel{"Sanjiao", "Triple burner", "Triple calentador", 23},
    Channel{"Gallenblase", "Gallbladder", "Vesícula biliar", 44},
    Channel{"Leber", "Liver", "Hígado", 14},
    Channel{"Lenkergefäß", "Governing vessel", "Vaso gobernador", 28},
    Channel{"Konzeptionsgefäß", "Conception vessel", "Vaso concepción", 24},
};

// A book can ask for up to 20 chapters and takes each title at most once. This list has 21 titles,
// so dropping two of them, or making two too long or too short, lets TopChapters throw for large
// books.
constexpr std::array pointChapters{
    Term{"Lungen-Leitbahn", "Lung channel", "Canal del pulmón"},
    Term{"Dickdarm-Leitbahn", "Large intestine channel", "Canal del intestino grueso"},
    Term{"Magen-Leitbahn", "Stomach channel", "Canal del estómago"},
    Term{"Milz-Leitbahn", "Spleen channel", "Canal del bazo"},
    Term{"Herz-Leitbahn", "Heart channel", "Canal del corazón"},
    Term{"Dünndarm-Leitbahn", "Small intestine channel", "Canal del intestino delgado"},
    Term{"Blasen-Leitbahn", "Bladder channel", "Canal de la vejiga"},
    Term{"Nieren-Leitbahn", "Kidney channel", "Canal del riñón"},
    Term{"Perikard-Leitbahn", "Pericardium channel", "Canal del pericardio"},
    Term{"Sanjiao-Leitbahn", "Triple burner channel", "Canal del triple calentador"},
    Term{"Gallenblasen-Leitbahn", "Gallbladder channel", "Canal de la vesícula biliar"},
    Term{"Leber-Leitbahn", "Liver channel", "Canal del hígado"},
    Term{"Lenkergefäß", "Governing vessel", "Vaso gobernador"},
    Term{"Konzeptionsgefäß", "Conception vessel", "Vaso concepción"},
    Term{"Extrapunkte an Kopf und Hals", "Extra points of head and neck", "Puntos extra de cabeza"},
    Term{"Extrapunkte am Rumpf", "Extra points of the trunk", "Puntos extra del tronco"},
    Term{"Extrapunkte der Arme", "Extra points of the arms", "Puntos extra de los brazos"},
    Term{"Extrapunkte der Beine", "Extra points of the legs", "Puntos extra de las piernas"},
    Term{"Ohrakupunktur", "Ear acupuncture", "Auriculopuntura"},
    Term{"Schädelakupunktur", "Scalp acupuncture", "Craneopuntura"},
    Term{"Punktkombinationen", "Point combinations", "Combinaciones de puntos"},
};

// Chapter titles of the three remedy books: "<prefix> <action>".
constexpr std::array actions{
    Term{"die Oberfläche lösen", "release the exterior", "liberan el exterior"},
    Term{"Hitze klären", "clear heat", "eliminan el calor"},
    Term{"nach unten ableiten", "drain downward", "purgan hacia abajo"},
    Term{"Wind-Feuchtigkeit vertreiben", "dispel wind-damp", "dispersan viento-humedad"},
    Term{"Feuchtigkeit umwandeln", "transform dampness", "transforman la humedad"},
    Term{"Wasser ausleiten", "drain water", "drenan el agua"},
    Term{"das Innere wärmen", "warm the interior", "calientan el interior"},
    Term{"das Qi regulieren", "regulate the Qi", "regulan el Qi"},
    Term{"die Verdauung fördern", "promote digestion", "favorecen la digestión"},
    Term{"Blutungen stillen", "stop bleeding", "detienen hemorragias"},
    Term{"das Blut bewegen", "invigorate the blood", "movilizan la sangre"},
    Term{"Schleim umwandeln", "transform phlegm", "transforman la flema"},
    Term{"Husten lindern", "relieve cough", "alivian la tos"},
    Term{"den Shen beruhigen", "calm the Shen", "calman el Shen"},
    Term{"die Leber besänftigen", "pacify the liver", "apaciguan el hígado"},
    Term{"inneren Wind löschen", "extinguish wind", "extinguen el viento"},
    Term{"die Öffnungen öffnen", "open the orifices", "abren los orificios"},
    Term{"das Qi tonisieren", "tonify the Qi", "tonifican el Qi"},
    Term{"das Blut nähren", "nourish the blood", "nutren la sangre"},
    Term{"das Yin nähren", "nourish the Yin", "nutren el Yin"},
    Term{"das Yang stärken", "fortify the Yang", "fortalecen el Yang"},
    Term{"zusammenziehen und festigen", "stabilize and bind", "estabilizan y astringen"},
    Term{"Parasiten austreiben", "expel parasites", "expulsan parásitos"},
    Term{"äußerlich angewendet werden", "are applied topically", "se aplican externamente"},
};

// The order is herbs, formulas, patent medicines, as selected by prefixIndex in TopChapters; the
// points book has complete titles of its own. The trailing space is needed because Join adds none.
// Length matters too: "Rezepturen, die " has 16 characters and the longest German action 28, which
// makes 44 of the 45 allowed.
constexpr std::array chapterPrefixes{
    Term{"Mittel, die ", "Herbs that ", "Hierbas que "},
    Term{"Rezepturen, die ", "Formulas that ", "Fórmulas que "},
    Term{"Präparate, die ", "Products that ", "Preparados que "},
};

// Combined freely with organs and subQualifiers, so not every combination has to fit. "Deficiencia
// de sangre" with " en el calentador inferior" has 21 + 26 = 47 characters, and SubChapter draws
// again.
constexpr std::array patterns{
    Term{"Hitze", "Heat", "Calor"},
    Term{"Feuchte-Hitze", "Damp-heat", "Humedad-calor"},
    Term{"Qi-Mangel", "Qi deficiency", "Deficiencia de Qi"},
    Term{"Blut-Mangel", "Blood deficiency", "Deficiencia de sangre"},
    Term{"Yin-Mangel", "Yin deficiency", "Deficiencia de Yin"},
    Term{"Yang-Mangel", "Yang deficiency", "Deficiencia de Yang"},
    Term{"Qi-Stagnation", "Qi stagnation", "Estancamiento de Qi"},
    Term{"Blut-Stase", "Blood stasis", "Estasis de sangre"},
    Term{"Schleim", "Phlegm", "Flema"},
    Term{"Kälte", "Cold", "Frío"},
    Term{"Wind", "Wind", "Viento"},
    Term{"Trockenheit", "Dryness", "Sequedad"},
    Term{"Feuer", "Fire", "Fuego"},
    Term{"Toxische Hitze", "Toxic heat", "Calor tóxico"},
};

// The leading space separates the organ from the pattern, since the two are joined directly.
constexpr std::array organs{
    Term{" der Leber", " of the liver", " del hígado"},
    Term{" der Milz", " of the spleen", " del bazo"},
    Term{" der Niere", " of the kidney", " del riñón"},
    Term{" der Lunge", " of the lung", " del pulmón"},
    Term{" des Herzens", " of the heart", " del corazón"},
    Term{" des Magens", " of the stomach", " del estómago"},
    Term{" der Gallenblase", " of the gallbladder", " de la vesícula"},
    Term{" des Dickdarms", " of the large intestine", " del intestino grueso"},
    Term{" der Blase", " of the bladder", " de la vejiga"},
    Term{" im Unteren Erwärmer", " in the lower burner", " en el calentador inferior"},
};

constexpr std::array subQualifiers{
    Term{", akut", ", acute", ", aguda"},
    Term{", chronisch", ", chronic", ", crónica"},
    Term{", bei Kindern", ", in children", ", en niños"},
    Term{", bei Frauen", ", in women", ", en mujeres"},
    Term{", im Alter", ", in old age", ", en la vejez"},
    Term{", Fülle-Typ", ", excess type", ", tipo exceso"},
    Term{", Leere-Typ", ", deficiency type", ", tipo deficiencia"},
};

// Search words ordered from frequent to rare; the rank decides the Zipf weight.
constexpr std::array rankedWords{
    "Hitze",
    "Blut",
    "Kälte",
    "Feuchtigkeit",
    "Schmerzen",
    "Yin",
    "Wind",
    "Yang",
    "Schleim",
    "Milz",
    "Magen",
    "Niere",
    "Husten",
    "Lunge",
    "Herz",
    "Übelkeit",
    "Durchfall",
    "Schwindel",
    "Fieber",
    "Müdigkeit",
    "Kopfschmerzen",
    "Erbrechen",
    "Qi",
    "Schlaflosigkeit",
    "Unruhe",
    "Obstipation",
    "Blut-Stase",
    "Yin-Mangel",
    "Durst",
    "äußere Wind-Kälte",
    "äußere Wind-Hitze",
    "Ödeme",
    "Schwitzen",
    "Qi-Mangel",
    "Nachtschweiß",
    "Appetitlosigkeit",
    "Menstruation",
    "Dysmenorrhoe",
    "Hautausschlag",
    "Juckreiz",
    "Tinnitus",
    "Palpitationen",
    "Gallenblase",
    "Dünndarm",
    "Dickdarm",
    "Blase",
    "Sanjiao",
    "Perikard",
    "Leber",
    "Nieren-Yang-Mangel",
    "Feuchte-Hitze",
    "toxische Hitze",
    "innerer Wind",
    "Shen",
    "Jing",
    "Essenz",
    "Zunge",
    "Puls",
    "bitter",
    "süß",
    "scharf",
    "sauer",
    "salzig",
    "warm",
    "kühl",
    "kalt",
    "neutral",
    "toxisch",
    "Schwangerschaft",
    "Abkochung",
    "Amenorrhoe",
    "Blähungen",
    "Völlegefühl",
    "Sodbrennen",
    "Heiserkeit",
    "Halsschmerzen",
    "Nasenbluten",
    "Zahnschmerzen",
    "Rückenschmerzen",
    "Knieschwäche",
    "Impotenz",
    "Ausfluss",
    "Harndrang",
    "Nierensteine",
    "Gelbsucht",
    "Hämorrhoiden",
    "Ekzem",
    "Akne",
    "Furunkel",
    "Verbrennungen",
    "Prellungen",
    "Lähmung",
    "Milz-Qi-Mangel",
    "Taubheitsgefühl",
    "Krämpfe",
    "Zittern",
    "Epilepsie",
    "Vergesslichkeit",
    "Angst",
    "Reizbarkeit",
    "Depression",
    "Sehstörungen",
    "rote Augen",
    "trockene Augen",
    "Mundtrockenheit",
    "bitterer Mundgeschmack",
    "Mundgeruch",
    "Aphthen",
    "Blutarmut",
    "Blässe",
    "kalte Extremitäten",
    "Hitzewallungen",
    "Fünf-Flächen-Hitze",
    "Abneigung gegen Kälte",
    "Schüttelfrost",
    "Atemnot",
    "Asthma",
    "Auswurf",
    "Schnupfen",
    "Nasennebenhöhlen",
    "Ohrensausen",
};

// Rare compounds make up the long tail of the search vocabulary.
// Kept free of "Leber" and "Qi" so that searches for those stay selective.
constexpr std::array compoundHeads{
    "Magen",  "Nieren", "Herz",     "Lungen",     "Milz",  "Darm",   "Kopf",   "Rücken",
    "Knie",   "Brust",  "Bauch",    "Hals",       "Augen", "Ohren",  "Haut",   "Gelenk",
    "Muskel", "Nacken", "Schulter", "Hüft",       "Zahn",  "Zungen", "Blasen", "Gallen",
    "Nerven", "Fuß",    "Hand",     "Unterleibs", "Stirn", "Kiefer",
};
// With 30 heads and 25 tails this adds 750 words. A few of them, such as "Kopfschmerzen", are also
// ranked words; such a word holds two ranks and can be drawn through either.
constexpr std::array compoundTails{
    "schmerzen",   "schwäche",    "beschwerden", "leiden",     "entzündung",
    "stau",        "trockenheit", "krämpfe",     "schwellung", "blutung",
    "reizung",     "druck",       "steife",      "taubheit",   "jucken",
    "brennen",     "leere",       "fülle",       "erkrankung", "störung",
    "verspannung", "schwere",     "kribbeln",    "rötung",     "überempfindlichkeit",
};

// The very end of the tail.
constexpr std::array rarestWords{
    "Leber-Yang-Aufsteigen",
    "Leberfeuer",
    "Leber-Qi-Stagnation",
    "Leber-Blut-Mangel",
};

// Sentence replaces each "{}" with a separately drawn word, however many there are. The braces are
// found by plain text search, so there is no way to escape them, and the same word may fill two
// holes of one sentence.
constexpr std::array sentenceTemplates{
    "Wirkt bei {} und {}.",
    "Wird vor allem bei {}, {} und {} eingesetzt.",
    "Klärt {} und lindert {}.",
    "Stärkt {} und vertreibt {}, besonders wenn {} vorliegt.",
    "Bei {} mit {} sollte die Dosis verringert werden.",
    "Typische Zeichen sind {}, {} sowie {}.",
    "Die Zunge ist blass oder rot, der Puls oft schwach; häufig bestehen {} und {}.",
    "In der klassischen Literatur wird die Anwendung bei {} beschrieben.",
    "Nicht geeignet bei {} ohne {}.",
    "Zusammen mit Mitteln gegen {} verstärkt sich die Wirkung auf {}.",
    "Leitet {} aus und bewegt {}.",
    "Bei Patienten mit {} ist Vorsicht geboten.",
    "Die Wirkung richtet sich vor allem auf {}, weniger auf {}.",
    "Ältere Quellen nennen außerdem {}, {} und {} als Indikation.",
    "Die übliche Tagesdosis liegt bei 3 bis 9 g, bei {} auch höher.",
    "Nach moderner Auffassung beeinflusst es {} und mildert {}.",
};

// The section lists may differ in length, because SectionCount reads the size from the list
// itself. The order here is the order in which SectionTitle numbers the sections.
constexpr std::array herbSections{
    "Geschmack und Temperatur",
    "Leitbahnbezug",
    "Wirkungen",
    "Indikationen",
    "Kombinationen",
    "Dosierung",
    "Vorsichtsmaßnahmen",
};
constexpr std::array formulaSections{
    "Zusammensetzung", "Wirkungen", "Indikationen",       "Analyse der Rezeptur",
    "Modifikationen",  "Anwendung", "Vorsichtsmaßnahmen",
};
constexpr std::array pointSections{
    "Lokalisation", "Stichtechnik", "Wirkungen", "Indikationen", "Kombinationen", "Anmerkungen",
};
constexpr std::array patentSections{
    "Zusammensetzung", "Wirkungen", "Indikationen", "Dosierung", "Nebenwirkungen", "Hinweise",
};

// All limits count characters, not bytes, and both ends are allowed. They apply to each language
// separately, so one name that is too long rejects the whole set.
constexpr qsizetype minNameLength = 10;
constexpr qsizetype maxNameLength = 45;
// The limits do reject draws. "Qi Ma" has 5 characters and is too short, while three syllables of
// five letters plus " Kou Fu Ye" make 17 + 10 = 27 and are too long.
constexpr qsizetype minPinyinLength = 6;
constexpr qsizetype maxPinyinLength = 25;
constexpr qsizetype minChineseLength = 2;
constexpr qsizetype maxChineseLength = 6;
// The lower bound is also the point from which IndexText may stop; the upper bound only limits the
// random target length.
constexpr int minIndexLength = 80;
constexpr int maxIndexLength = 250;
// The tone marks are chosen once per name, so a name is toned or plain as a whole and never a
// mixture of the two. pinyinPlain is filled without marks in both cases.
constexpr double tonedPinyinShare = 0.4;
// Below 1 so that the tail of rare words still gets a sizeable share of the draws.
constexpr double zipfExponent = 0.8;
// A random composition fits almost always; this bound only turns a vocabulary mistake into an
// error instead of an endless loop.
constexpr int maxAttempts = 1000;

// Passes the size explicitly, because a string_view need not end in a null byte. The bytes are
// copied, so the result does not depend on the view.
QByteArray Bytes(const std::string_view text)
{
    return {text.data(), static_cast<qsizetype>(text.size())};
}

// Adds nothing between the parts; callers pass spaces as parts of their own.
QByteArray Join(const std::initializer_list<std::string_view> parts)
{
    QByteArray joined;
    for (const std::string_view part : parts) {
        joined.append(part.data(), static_cast<qsizetype>(part.size()));
    }
    return joined;
}

bool InRange(const QByteArray &text, const qsizetype low, const qsizetype high)
{
    const qsizetype length = TextFactory::CharacterCount(text);
    return length >= low && length <= high;
}

// Checks the three languages, the shown pinyin and the Chinese name. latin and pinyinPlain have no
// limit of their own, so an empty latin name is accepted.
bool Fits(const EntryNames &names)
{
    return InRange(names.de, minNameLength, maxNameLength) &&
           InRange(names.en, minNameLength, maxNameLength) &&
           InRange(names.es, minNameLength, maxNameLength) &&
           InRange(names.pinyin, minPinyinLength, maxPinyinLength) &&
           InRange(names.chinese, minChineseLength, maxChineseLength);
}

// Calls compose until its result fits, so compose has to draw its random parts inside the call; a
// callable that returned the same name each time would use up all attempts and end in the
// exception. Rejected attempts consume random numbers too, which means that changing a limit or a
// vocabulary entry also shifts the names drawn later.
template <typename Compose> EntryNames Fitting(const Compose &compose)
{
    for (int attempt = 0; attempt < maxAttempts; ++attempt) {
        EntryNames names = compose();
        if (Fits(names)) {
            return names;
        }
    }
    throw std::logic_error("the vocabulary cannot produce a name of the required length");
}

// Fills pinyin, pinyinPlain and chinese with count syllables, e.g. "Gān Cǎo" / "甘草".
void AddPinyin(EntryNames &names, const int count, const bool toned, RandomSource &random)
{
    for (int i = 0; i < count; ++i) {
        const Syllable &syllable = random.Pick(syllables);
        QByteArray shown = Bytes(toned ? syllable.toned : syllable.plain);
        QByteArray plain = Bytes(syllable.plain);
        // Upper-cases an ASCII letter by its offset: 'g' is 103, minus 97 plus 65 gives 71, which
        // is 'G'. Only the first byte is touched, so accented letters further on stay intact.
        shown[0] = static_cast<char>(shown[0] - 'a' + 'A');
        plain[0] = static_cast<char>(plain[0] - 'a' + 'A');
        // One test serves both spellings, because pinyin and pinyinPlain grow together. The
        // Chinese characters are joined without spaces.
        const char *separator = names.pinyin.isEmpty() ? "" : " ";
        names.pinyin += separator + shown;
        names.pinyinPlain += separator + plain;
        names.chinese += Bytes(syllable.hanzi);
    }
}

// Licorice with the part root gives "Süßholzwurzel", "Licorice root", "Raíz de regaliz" and "Radix
// Glycyrrhizae". Some pairs are too short on their own: "Zimtrinde" has 9 characters and is drawn
// again, but with ", roh" it reaches 14 and passes the German limit.
EntryNames HerbLeaf(RandomSource &random)
{
    const Plant &plant = random.Pick(plants);
    const Plant &part = random.Pick(plantParts);
    EntryNames names;
    names.de = Join({plant.de, part.de});
    names.en = Join({plant.en, " ", part.en});
    names.es = Join({part.es, " de ", plant.es});
    names.latin = Join({part.latin, " ", plant.latin});
    // The qualifier goes to the three languages only; the Latin name and the pinyin do not mention
    // it.
    if (random.Chance(0.3)) {
        const Term &qualifier = random.Pick(herbQualifiers);
        names.de += Bytes(qualifier.de);
        names.en += Bytes(qualifier.en);
        names.es += Bytes(qualifier.es);
    }
    AddPinyin(names, random.Between(2, 3), random.Chance(tonedPinyinShare), random);
    return names;
}

// Long parts can exceed the limit once a modifier is added: "Elixierpille der großen
// Wiederherstellung" has 41 characters, and " mit Zusätzen" raises it to 54, so Fitting rejects
// it.
EntryNames FormulaLeaf(RandomSource &random)
{
    const Form &form = random.Pick(formulaForms);
    const Term &purpose = random.Pick(formulaPurposes);
    EntryNames names;
    names.de = Join({form.de, " ", purpose.de});
    names.en = Join({form.en, " ", purpose.en});
    names.es = Join({form.es, " ", purpose.es});
    if (random.Chance(0.15)) {
        const Term &modifier = random.Pick(formulaModifiers);
        names.de += Bytes(modifier.de);
        names.en += Bytes(modifier.en);
        names.es += Bytes(modifier.es);
    }
    AddPinyin(names, random.Between(2, 4), random.Chance(tonedPinyinShare), random);
    // The form follows the random syllables in all three spellings, as in "Gan Cao Tang" and
    // "甘草汤". It is written without tone marks even if the syllables carry them.
    names.pinyin += Join({" ", form.pinyin});
    names.pinyinPlain += Join({" ", form.pinyin});
    names.chinese += Bytes(form.hanzi);
    return names;
}

// Builds names such as "Leber 3 Taichong". The syllables are drawn before the names are assembled,
// because the point name is derived from pinyinPlain and is the same in all three languages.
EntryNames PointLeaf(RandomSource &random)
{
    const Channel &channel = random.Pick(channels);
    // The spaces on both sides separate the number from the channel and from the point name.
    const QByteArray number = " " + QByteArray::number(random.Between(1, channel.pointCount)) + " ";
    EntryNames names;
    AddPinyin(names, random.Between(2, 3), random.Chance(tonedPinyinShare), random);
    // Point names are written without spaces in running text, e.g. "Taichong".
    const QByteArray pointName =
        names.pinyinPlain.left(1) + names.pinyinPlain.mid(1).toLower().replace(" ", QByteArray());
    names.de = Bytes(channel.de) + number + pointName;
    names.en = Bytes(channel.en) + number + pointName;
    names.es = Bytes(channel.es) + number + pointName;
    return names;
}

// The random syllables act as a product name, which is put before the form in German and English
// and after it in Spanish.
EntryNames PatentLeaf(RandomSource &random)
{
    const Form &form = random.Pick(patentForms);
    EntryNames names;
    AddPinyin(names, random.Between(2, 3), random.Chance(tonedPinyinShare), random);
    // These three lines have to run before the form is added to pinyinPlain below; otherwise a
    // name would contain the form twice, as in "Gan Cao Pian Tabletten".
    names.de = names.pinyinPlain + Join({" ", form.de});
    names.en = names.pinyinPlain + Join({" ", form.en});
    names.es = Join({form.es, " "}) + names.pinyinPlain;
    names.pinyin += Join({" ", form.pinyin});
    names.pinyinPlain += Join({" ", form.pinyin});
    names.chinese += Bytes(form.hanzi);
    return names;
}

// Hides the different array sizes behind a span. The arrays exist for the whole run, so the span
// may be returned and kept. A value outside the enumeration ends in the exception.
std::span<const char *const> SectionsOf(const BookKind kind)
{
    switch (kind) {
    case BookKind::Herbs:
        return herbSections;
    case BookKind::Formulas:
        return formulaSections;
    case BookKind::Points:
        return pointSections;
    case BookKind::PatentMedicines:
        return patentSections;
    }
    throw std::logic_error("unknown book kind");
}

} // namespace

// words and wordTable have to agree in size and order, because Word uses the drawn rank as an
// index into words. The table is created before the compounds are added, so its size is computed
// from the source arrays; a new group of words has to be added to that sum as well.
TextFactory::TextFactory()
    : words(rankedWords.begin(), rankedWords.end()),
      wordTable(WeightedTable::Zipf(
          rankedWords.size() + compoundHeads.size() * compoundTails.size() + rarestWords.size(),
          zipfExponent))
{
    // The tail is the outer loop, so the 30 "schmerzen" compounds come first and all compounds
    // with a late tail rank far behind. Swapping the loops would group them by head and change
    // which words are frequent.
    for (const char *const tail : compoundTails) {
        for (const char *const head : compoundHeads) {
            words.push_back(QByteArray(head) + tail);
        }
    }
    // Appended last so that these words take the lowest ranks.
    words.insert(words.end(), rarestWords.begin(), rarestWords.end());
}

// Picks count different titles by shuffling the whole list and keeping the front, then gives each
// its own pinyin and Chinese name. Throws if fewer than count titles have a permitted length.
std::vector<EntryNames> TextFactory::TopChapters(const BookKind kind, const std::size_t count,
                                                 RandomSource &random)
{
    std::vector<EntryNames> chapters;
    // Filters by length up front, because the title stays fixed in the Fitting call below, where
    // only the pinyin is drawn anew. A title of the wrong length would fail there on every
    // attempt.
    const auto addIfFitting = [&chapters](const EntryNames &names) {
        if (InRange(names.de, minNameLength, maxNameLength) &&
            InRange(names.en, minNameLength, maxNameLength) &&
            InRange(names.es, minNameLength, maxNameLength)) {
            chapters.push_back(names);
        }
    };
    if (kind == BookKind::Points) {
        for (const Term &title : pointChapters) {
            addIfFitting({Bytes(title.de), Bytes(title.en), Bytes(title.es), {}, {}, {}, {}});
        }
    } else {
        const std::size_t prefixIndex = kind == BookKind::Herbs      ? 0
                                        : kind == BookKind::Formulas ? 1
                                                                     : 2;
        const Term &prefix = chapterPrefixes.at(prefixIndex);
        for (const Term &action : actions) {
            addIfFitting({Join({prefix.de, action.de}),
                          Join({prefix.en, action.en}),
                          Join({prefix.es, action.es}),
                          {},
                          {},
                          {},
                          {}});
        }
    }
    if (chapters.size() < count) {
        throw std::logic_error("not enough distinct chapter titles");
    }
    random.Shuffle(chapters);
    // Only ever shortens the list, since a shorter one has been rejected above.
    chapters.resize(count);
    for (EntryNames &chapter : chapters) {
        // The lambda reads the title through a reference while chapter is assigned only after
        // Fitting has returned, so each attempt starts from the same title with empty pinyin
        // fields.
        chapter = Fitting([&chapter, &random] {
            EntryNames names{chapter.de, chapter.en, chapter.es, {}, {}, {}, {}};
            AddPinyin(names, random.Between(2, 4), random.Chance(tonedPinyinShare), random);
            return names;
        });
    }
    return chapters;
}

// depth is the level in the tree, starting at 2 for the direct children of a chapter. Names are
// not checked against each other, so two sub-chapters may have the same title.
EntryNames TextFactory::SubChapter(const int depth, RandomSource &random)
{
    // Deeper chapters are narrower, so they more often carry a qualifier.
    const double qualifierChance = depth <= 2 ? 0.1 : depth == 3 ? 0.5 : 0.8;
    return Fitting([&random, qualifierChance] {
        const Term &pattern = random.Pick(patterns);
        const Term &organ = random.Pick(organs);
        EntryNames names{Join({pattern.de, organ.de}),
                         Join({pattern.en, organ.en}),
                         Join({pattern.es, organ.es}),
                         {},
                         {},
                         {},
                         {}};
        // Qualified names exceed the length limit more often and are then drawn again from
        // scratch, so fewer names end up with a qualifier than the chance suggests.
        if (random.Chance(qualifierChance)) {
            const Term &qualifier = random.Pick(subQualifiers);
            names.de += Bytes(qualifier.de);
            names.en += Bytes(qualifier.en);
            names.es += Bytes(qualifier.es);
        }
        AddPinyin(names, random.Between(2, 4), random.Chance(tonedPinyinShare), random);
        return names;
    });
}

// The kind selects the composing function, and Fitting repeats it as a whole. An unknown kind
// throws on the first attempt, since Fitting catches nothing.
EntryNames TextFactory::Leaf(const BookKind kind, RandomSource &random)
{
    return Fitting([kind, &random] {
        switch (kind) {
        case BookKind::Herbs:
            return HerbLeaf(random);
        case BookKind::Formulas:
            return FormulaLeaf(random);
        case BookKind::Points:
            return PointLeaf(random);
        case BookKind::PatentMedicines:
            return PatentLeaf(random);
        }
        throw std::logic_error("unknown book kind");
    });
}

// Starts with the German name, the plain pinyin and, if there is one, the Latin name, then appends
// random words until the next one would pass a random target. With a target of 120 and 112
// characters so far, "Schwindel" would need 112 + 1 + 9 = 122, so the text ends without it.
QByteArray TextFactory::IndexText(const EntryNames &names, RandomSource &random) const
{
    QByteArray text = names.de + ' ' + names.pinyinPlain;
    if (!names.latin.isEmpty()) {
        text += ' ' + names.latin;
    }
    const int target = random.Between(minIndexLength, maxIndexLength);
    qsizetype length = CharacterCount(text);
    // Words are at most a few dozen characters, so appending below the minimum never passes
    // the maximum.
    while (true) {
        const QByteArray word = Word(random);
        // A search text lists each word once.
        if (text.contains(word)) {
            continue;
        }
        const qsizetype wordLength = CharacterCount(word);
        // Below the minimum a word is appended even if it passes the target; without the first
        // condition a low target could leave the text too short.
        if (length >= minIndexLength && length + 1 + wordLength > target) {
            return text;
        }
        // length is updated by the same amount as the text, one space plus the word, so the text
        // need not be counted again in each round.
        text += ' ' + word;
        length += 1 + wordLength;
    }
}

QByteArray TextFactory::Word(RandomSource &random) const
{
    return words[wordTable.Pick(random)];
}

// Copies the text before each hole, adds a word and continues behind the braces. In "Wirkt bei {}
// und {}." the holes are at 10 and 17, so the pieces are "Wirkt bei ", " und " and the final ".".
// Searching the template and not the result means that inserted words are never scanned for holes.
QByteArray TextFactory::Sentence(RandomSource &random) const
{
    const std::string_view pattern = random.Pick(sentenceTemplates);
    QByteArray sentence;
    std::size_t start = 0;
    for (std::size_t hole = pattern.find("{}"); hole != std::string_view::npos;
         hole = pattern.find("{}", start)) {
        sentence += Bytes(pattern.substr(start, hole - start)) + Word(random);
        start = hole + 2;
    }
    // Adds what follows the last hole, or the whole template if it has none.
    sentence += Bytes(pattern.substr(start));
    return sentence;
}

// section counts from 0 and has to be below SectionCount(kind), because the span access does not
// check its index.
QByteArray TextFactory::SectionTitle(const BookKind kind, const std::size_t section)
{
    return SectionsOf(kind)[section];
}

std::size_t TextFactory::SectionCount(const BookKind kind)
{
    return SectionsOf(kind).size();
}

// Counts code points in valid UTF-8 by counting the bytes that start a character. "Süß" has 5
// bytes and gives 3, "甘草" has 6 bytes and gives 2, and an empty text gives 0. Size limits
// elsewhere depend on this, as size() would count umlauts twice and Chinese characters three
// times.
qsizetype TextFactory::CharacterCount(const QByteArray &utf8)
{
    qsizetype count = 0;
    for (const char byte : utf8) {
        // Continuation bytes (10xxxxxx) belong to the preceding character.
        if ((static_cast<unsigned char>(byte) & 0xC0U) != 0x80U) {
            ++count;
        }
    }
    return count;
}
