/*
 * Builds the titles and descriptions of the demo events from fixed tables, and holds the fixed
 * list of demo people. A text comes from two tables: one keyed by category, with three kinds of
 * event and an offer, and one keyed by language, with the words that join the offer to the town
 * and close the description. The same language number indexes both, so DemoLanguage, Phrase and
 * the frames must keep one order. Nothing here is random or stored between calls: the same
 * arguments give the same text. The tables are built on first use and not changed afterwards.
 */
#include "DemoContent.h"

#include <array>
#include <map>

namespace demo {

namespace {

using namespace std::chrono;

// One text in the three languages, in DemoLanguage's order.
using Phrase = std::array<const char*, 3>;

// The texts of one category. The kinds become titles as they stand, while the offer is only the
// start of a sentence: demoEventText adds the place and the full stop, so an offer carries neither
// a final full stop nor a trailing space.
struct CategoryTexts {
    // Each Phrase needs all three languages. A shorter list still compiles, but leaves a null
    // pointer in the last place, and demoEventText would build a std::string from it, which is
    // undefined behaviour.
    std::array<Phrase, 3> kinds;
    // What the event offers; the description goes on with where and for whom.
    Phrase offer;
};

// Keyed by the catalogue's names, as they are stored ("Healty" included).
const std::map<std::string, CategoryTexts>& categoryTexts()
{
    // The braces of an entry, from the outside in: the map's pair, the CategoryTexts, the
    // std::array of kinds, the plain array inside it, then the first Phrase. Three braces close
    // the last kind, the inner array and the kinds; the three after the offer close the offer, the
    // CategoryTexts and the pair. The order of the entries here does not matter, since std::map
    // sorts by key. The "Other" entry must stay, because demoEventText falls back to it.
    static const std::map<std::string, CategoryTexts> texts = {
        {"Arts", {{{{"Exposició de pintura", "Exposición de pintura", "Painting exhibition"},
                     {"Taller de ceràmica", "Taller de cerámica", "Pottery workshop"},
                     {"Nit de teatre", "Noche de teatro", "Theatre night"}}},
                     {"Obres d'artistes locals i visita guiada", "Obras de artistas locales y visita guiada",
                         "Works by local artists and a guided tour"}}},
        {"Autos", {{{{"Trobada de cotxes clàssics", "Concentración de coches clásicos", "Classic car meet"},
                      {"Ral·li de regularitat", "Rally de regularidad", "Regularity rally"},
                      {"Curs de mecànica bàsica", "Curso de mecánica básica", "Basic car mechanics course"}}},
                      {"Vehicles d'època i un recorregut per la comarca", "Vehículos de época y un recorrido por la comarca",
                          "Vintage vehicles and a drive around the area"}}},
        {"Business", {{{{"Esmorzar d'emprenedors", "Desayuno de emprendedores", "Entrepreneurs' breakfast"},
                         {"Fira d'ocupació", "Feria de empleo", "Job fair"},
                         {"Xerrada sobre finançament", "Charla sobre financiación", "Talk on funding a business"}}},
                         {"Contactes professionals i experiències de negocis del territori",
                             "Contactos profesionales y experiencias de negocios del territorio",
                             "Networking and stories from local businesses"}}},
        {"Community", {{{{"Jornada de voluntariat", "Jornada de voluntariado", "Volunteering day"},
                          {"Assemblea de veïns", "Asamblea vecinal", "Neighbourhood meeting"},
                          {"Neteja del riu", "Limpieza del río", "River clean-up"}}},
                          {"Feina conjunta pel barri", "Trabajo conjunto por el barrio",
                              "Working together for the neighbourhood"}}},
        {"Drink", {{{{"Tast de vins del Penedès", "Cata de vinos del Penedès", "Penedès wine tasting"},
                      {"Ruta de vermuts", "Ruta del vermut", "Vermouth trail"},
                      {"Tast de cervesa artesana", "Cata de cerveza artesana", "Craft beer tasting"}}},
                      {"Productors de la zona expliquen el seu ofici", "Productores de la zona explican su oficio",
                          "Local producers talk about their craft"}}},
        {"Education", {{{{"Taller de robòtica", "Taller de robótica", "Robotics workshop"},
                          {"Club de lectura", "Club de lectura", "Book club"},
                          {"Curs d'introducció a la fotografia", "Curso de introducción a la fotografía",
                              "Introduction to photography"}}},
                          {"Una sessió pràctica per aprendre fent", "Una sesión práctica para aprender haciendo",
                              "A hands-on session to learn by doing"}}},
        {"Food", {{{{"Calçotada popular", "Calçotada popular", "Calçot feast"},
                     {"Mostra gastronòmica", "Muestra gastronómica", "Food fair"},
                     {"Taller de cuina de mercat", "Taller de cocina de mercado", "Market cooking class"}}},
                     {"Producte de proximitat i receptes de temporada", "Producto de proximidad y recetas de temporada",
                         "Local produce and seasonal recipes"}}},
        {"Healty", {{{{"Ioga al parc", "Yoga en el parque", "Yoga in the park"},
                       {"Caminada saludable", "Caminata saludable", "Health walk"},
                       {"Xerrada sobre alimentació", "Charla sobre alimentación", "Talk on healthy eating"}}},
                       {"Activitat suau per a totes les edats", "Actividad suave para todas las edades",
                           "A gentle activity for all ages"}}},
        {"Hobbies", {{{{"Trobada de jocs de taula", "Encuentro de juegos de mesa", "Board game meetup"},
                        {"Taller de punt", "Taller de punto", "Knitting circle"},
                        {"Mercat de col·leccionisme", "Mercado de coleccionismo", "Collectors' market"}}},
                        {"Una tarda per compartir aficions", "Una tarde para compartir aficiones",
                            "An afternoon of shared hobbies"}}},
        {"Holiday", {{{{"Festa major", "Fiesta mayor", "Town festival"},
                        {"Revetlla de Sant Joan", "Verbena de San Juan", "Midsummer night party"},
                        {"Cavalcada de Reis", "Cabalgata de Reyes", "Three Kings parade"}}},
                        {"Celebració tradicional als carrers", "Celebración tradicional en las calles",
                            "A traditional celebration in the streets"}}},
        {"Home", {{{{"Taller d'hort urbà", "Taller de huerto urbano", "Urban gardening workshop"},
                     {"Curs de bricolatge", "Curso de bricolaje", "DIY course"},
                     {"Mercat d'intercanvi", "Mercado de intercambio", "Swap market"}}},
                     {"Idees senzilles per a casa", "Ideas sencillas para casa", "Simple ideas for the home"}}},
        {"Music", {{{{"Concert de jazz", "Concierto de jazz", "Jazz concert"},
                      {"Cantada d'havaneres", "Cantada de habaneras", "Havaneres singing"},
                      {"Festival de música jove", "Festival de música joven", "Young music festival"}}},
                      {"Grups del territori en directe", "Grupos del territorio en directo", "Local bands playing live"}}},
        {"Other", {{{{"Jornada de portes obertes", "Jornada de puertas abiertas", "Open day"},
                      {"Presentació de llibre", "Presentación de libro", "Book launch"},
                      {"Sorteig solidari", "Sorteo solidario", "Charity raffle"}}},
                      {"Una proposta diferent per passar el dia", "Una propuesta diferente para pasar el día",
                          "Something different to do for the day"}}},
        {"Shopping", {{{{"Mercat d'artesania", "Mercado de artesanía", "Craft market"},
                         {"Fira de les rebaixes", "Feria de rebajas", "Sales fair"},
                         {"Mercat de segona mà", "Mercado de segunda mano", "Second-hand market"}}},
                         {"Parades de comerços i artesans locals", "Puestos de comercios y artesanos locales",
                             "Stalls by local shops and craftspeople"}}},
        {"Social", {{{{"Sopar de germanor", "Cena de hermandad", "Community dinner"},
                       {"Ball de tarda", "Baile de tarde", "Afternoon dance"},
                       {"Intercanvi d'idiomes", "Intercambio de idiomas", "Language exchange"}}},
                       {"Una ocasió per conèixer gent nova", "Una ocasión para conocer gente nueva",
                           "A chance to meet new people"}}},
        {"Spirituality", {{{{"Sessió de meditació", "Sesión de meditación", "Meditation session"},
                             {"Concert de música sacra", "Concierto de música sacra", "Sacred music concert"},
                             {"Visita al monestir", "Visita al monasterio", "Monastery visit"}}},
                             {"Un moment de calma i silenci", "Un momento de calma y silencio", "A moment of calm and quiet"}}},
        {"Sports", {{{{"Cursa popular de 10 km", "Carrera popular de 10 km", "10K fun run"},
                       {"Torneig de bàsquet", "Torneo de baloncesto", "Basketball tournament"},
                       {"Sortida en bicicleta", "Salida en bicicleta", "Group bike ride"}}},
                       {"Inscripció oberta per a tots els nivells", "Inscripción abierta para todos los niveles",
                           "Open to every level"}}},
        {"Technology", {{{{"Taller de programació", "Taller de programación", "Coding workshop"},
                           {"Trobada de programari lliure", "Encuentro de software libre", "Free software meetup"},
                           {"Jornada de ciberseguretat", "Jornada de ciberseguridad", "Cybersecurity day"}}},
                           {"Porteu el vostre portàtil", "Traed vuestro portátil", "Bring your laptop"}}},
        {"Travel", {{{{"Ruta pel camí de ronda", "Ruta por el camino de ronda", "Coastal path walk"},
                       {"Excursió al Montseny", "Excursión al Montseny", "Montseny hike"},
                       {"Visita guiada al nucli antic", "Visita guiada al casco antiguo", "Guided tour of the old town"}}},
                       {"Sortida a peu amb guia", "Salida a pie con guía", "A walk with a guide"}}},
    };
    // The map is a function-local static: it is built once, on the first call, and lives until the
    // program ends, so references into it stay valid after the call returns.
    return texts;
}

// How each language says where, who may come, and the last words.
struct LanguageFrame {
    // Carries its own space on both sides, because the offer before it and the town after it have
    // none.
    const char* in;
    // Starts the second sentence of the description and leaves it unfinished, with a trailing
    // space, so that an extra can follow directly.
    const char* open;
    // Endings for the sentence that `open` begins, so they start in lower case and bring the full
    // stop. There are five of them against three kinds of event; as 3 and 5 share no factor, a
    // category gives 15 different pairs of kind and ending before one comes again.
    std::array<const char*, 5> extras;
};

// Looks the language up by its number, without a range check: catalan is 0, spanish 1 and english
// 2. A language added to the enum needs a row here and a fourth text in every Phrase, or the index
// runs past the end of the arrays.
const LanguageFrame& frame(DemoLanguage language)
{
    // The doubled outer braces are for the std::array and the plain array within it. The rows
    // follow DemoLanguage's order; swapping two of them would join one language's offer to
    // another's frame without any error.
    static const std::array<LanguageFrame, 3> frames = {{
        {" a ", "Una trobada oberta a tothom, amb ",
            {"entrada lliure.", "places limitades.", "activitats per als infants.", "música en directe.",
                "un petit berenar per acabar."}},
        {" en ", "Un encuentro abierto a todo el mundo, con ",
            {"entrada libre.", "plazas limitadas.", "actividades para los niños.", "música en directo.",
                "una pequeña merienda para terminar."}},
        {" in ", "Open to everyone, with ",
            {"free entry.", "limited places.", "activities for children.", "live music.",
                "a small snack to finish."}},
    }};
    return frames[static_cast<std::size_t>(language)];
}

}

// The position in this list is the account's number throughout DemoFiller, which picks owners,
// recipients and joiners by adding offsets modulo the list's size. The first entry also serves as
// the sign that a store is already filled, so changing its username makes a store filled earlier
// look as if it had no demo data.
const std::vector<DemoAccount>& demoAccounts()
{
    // The birthdays are calendar dates put together with the chrono literals and `/`. Nothing
    // checks that such a day exists: 2001y / February / 30 would compile, and turn into 2 March
    // when converted to sys_days at sign-up. Usernames are plain ASCII, without the accents of the
    // names, and each appears once.
    static const std::vector<DemoAccount> accounts = {
        {"Marta", "Puig", "marta.puig", "marta.puig@example.org", 1988y / March / 14},
        {"Jordi", "Vidal", "jordi.vidal", "jordi.vidal@example.org", 1975y / July / 2},
        {"Laura", "García", "laura.garcia", "laura.garcia@example.org", 1993y / November / 23},
        {"Pau", "Ferrer", "pau.ferrer", "pau.ferrer@example.org", 2001y / February / 9},
        {"Núria", "Soler", "nuria.soler", "nuria.soler@example.org", 1982y / June / 30},
        {"Carlos", "Martín", "carlos.martin", "carlos.martin@example.org", 1969y / October / 5},
        {"Anna", "Roca", "anna.roca", "anna.roca@example.org", 1997y / April / 18},
        {"Javier", "López", "javier.lopez", "javier.lopez@example.org", 1985y / January / 27},
        {"Emma", "Wilson", "emma.wilson", "emma.wilson@example.org", 1990y / September / 12},
        {"Oriol", "Serra", "oriol.serra", "oriol.serra@example.org", 1979y / December / 8},
        {"Lucía", "Romero", "lucia.romero", "lucia.romero@example.org", 2003y / May / 21},
        {"Tom", "Baker", "tom.baker", "tom.baker@example.org", 1972y / August / 16},
    };
    return accounts;
}

// Takes the title from the kinds and puts the description together from the offer, the place, the
// opening and an extra. For "Food", "Vic", english and variant 4, the kind is 4 % 3 = 1, "Food
// fair", and the extra is 4 % 5 = 4, which gives "Local produce and seasonal recipes in Vic. Open
// to everyone, with a small snack to finish."
DemoEventText demoEventText(const std::string& category, const std::string& town, DemoLanguage language,
                            std::size_t variant)
{
    // The match is exact, including case, so "music" would not find "Music".
    auto found = categoryTexts().find(category);
    // An unknown category gets the texts of "Other" rather than an error. Both branches name an
    // entry of the static map, so the reference binds to it without a copy.
    const auto& texts = found != categoryTexts().end() ? found->second : categoryTexts().at("Other");
    auto index = static_cast<std::size_t>(language);
    const auto& words = frame(language);
    // Both picks wrap round, so `variant` may be any number. The offer is made a std::string first
    // because two plain character pointers cannot be joined with `+`.
    return {texts.kinds[variant % texts.kinds.size()][index],
        std::string(texts.offer[index]) + words.in + town + ". " + words.open + words.extras[variant % words.extras.size()]};
}

}
