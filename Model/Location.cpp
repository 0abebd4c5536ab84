/*
 * Fills the town list when a Location is constructed. Rows are reached by position, so the order
 * of the literals below is the order in which at() hands them out.
 */
#include "Model/Location.h"

// A new town goes where a plain byte comparison of the UTF-8 text puts it, not where a dictionary
// would. A space sorts before a letter, so the "Sant ..." names precede "Santa Coloma ..."; the
// hyphen puts "Mont-roig del Camp" before "Montcada i Reixac"; and "Sant Andreu de Llavaneres"
// precedes "Sant Andreu de la Barca" because "L" is 0x4C and "l" is 0x6C. The compiler must read
// and emit these literals as UTF-8 for the accented names to keep their bytes.
Location::Location()
    : m_locations{
        "Abrera", "Alella", "Amposta", "Arenys de Mar", "Argentona", "Badalona", "Badia del Vallès", "Balaguer",
        "Banyoles", "Barberà del Vallès", "Barcelona", "Berga", "Blanes", "Cabrera de Mar", "Calafell",
        "Caldes de Montbui", "Calella", "Calonge", "Cambrils", "Canet de Mar", "Canovelles", "Cardedeu",
        "Cassà de la Selva", "Castell-Platja d'Aro", "Castellar del Vallès", "Castellbisbal", "Castelldefels",
        "Castelló d'Empúries", "Cerdanyola del Vallès", "Corbera de Llobregat", "Cornellà de Llobregat",
        "Cubelles", "Cunit", "Deltebre", "Esparreguera", "Esplugues de Llobregat", "Figueres", "Garriga", "Gavà",
        "Girona", "Granollers", "Hospitalet de Llobregat", "Igualada", "L'Escala", "La Bisbal d'Empordà",
        "La Llagosta", "La Roca del Vallès", "La Seu d'Urgell", "Les Franqueses del Vallès", "Lleida",
        "Lliçà d'Amunt", "Lloret de Mar", "Malgrat de Mar", "Manlleu", "Manresa", "Martorell", "Masnou", "Mataró",
        "Molins de Rei", "Mollerussa", "Mollet del Vallès", "Mont-roig del Camp", "Montcada i Reixac", "Montgat",
        "Montornès del Vallès", "Olesa de Montserrat", "Olot", "Palafrugell", "Palamós",
        "Palau-solità i Plegamans", "Pallejà", "Parets del Vallès", "Piera", "Pineda de Mar", "Prat de Llobregat",
        "Premià de Dalt", "Premià de Mar", "Reus", "Ripoll", "Ripollet", "Roses", "Rubí", "Sabadell", "Salou",
        "Salt", "Sant Adrià de Besòs", "Sant Andreu de Llavaneres", "Sant Andreu de la Barca",
        "Sant Boi de Llobregat", "Sant Carles de la Ràpita", "Sant Celoni", "Sant Cugat del Vallès",
        "Sant Feliu de Guíxols", "Sant Feliu de Llobregat", "Sant Joan Despí", "Sant Joan de Vilatorrada",
        "Sant Just Desvern", "Sant Pere de Ribes", "Sant Quirze del Vallès", "Sant Sadurní d'Anoia",
        "Sant Vicenç dels Horts", "Santa Coloma de Farners", "Santa Coloma de Gramenet",
        "Santa Margarida de Montbui", "Santa Perpètua de Mogoda", "Sitges", "Tarragona", "Terrassa", "Tordera",
        "Torelló", "Torredembarra", "Torroella de Montgrí", "Tortosa", "Tàrrega", "Vallirana", "Valls",
        "Vendrell", "Vic", "Vila-seca", "Viladecans", "Vilafranca del Penedès", "Vilanova del Camí",
        "Vilanova i la Geltrú", "Vilassar de Mar",
    }
{
}
