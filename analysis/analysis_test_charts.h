/*
 * Builds charts with known longitudes for the report tests and loads the UI texts the reports look
 * up. chartAt places bodies and equal cusps at fixed longitudes and chooses the house system.
 * appendAnalysisUiTexts must run before a report so lookups such as PLH2, DAK, dZ, tatvp and P+-S
 * find their entries.
 */
#pragma once
// Constructed charts and UI texts for the tests of the analysis reports.

#include <string>
#include <vector>

#include "astro/bodies.h"
#include "chart/chart_record.h"
#include "config/ui_texts.h"

namespace kelm::testing {

// These are the two values chartAt writes into houseSystem, chosen by withHouses.
inline constexpr int kNoHouses = 8;
inline constexpr int kEqualHouses = 6;

// Bodies 1..n at the longitudes, moving forward; the cusps of equal houses
// from 0 Aries (cusp k at (k - 1) x 30), the houses counted only when
// withHouses.
inline ChartRecord chartAt(const std::vector<double>& longitudes, bool withHouses = false)
{
    ChartRecord chart;
    // Body i + 1 gets longitudes[i]. For example, {10, 100} puts body 1 at 10 and body 2 at 100.
    // at() throws if the vector is longer than the points array allows.
    for (std::size_t i = 0; i < longitudes.size(); ++i) {
        chart.points.at(i + 1) = longitudes[i];
        // The same positive speed for every body, so none of them is retrograde.
        chart.speeds.at(i + 1) = 1.0;
    }
    for (int house = 1; house <= 12; ++house) {
        // Cusp k is stored at kFirstCusp + k - 1. Cusp 4 lands at 90 and cusp 10 at 270.
        chart.points.at(static_cast<std::size_t>(kFirstCusp + house - 1)) = (house - 1) * 30.0;
    }
    // The ascendant equals cusp 1 (0) and the midheaven equals cusp 10 (270), which keeps the
    // angles consistent with the stored cusps.
    chart.ascendant = 0.0;
    chart.midheaven = 270.0;
    chart.houseSystem = static_cast<std::int16_t>(withHouses ? kEqualHouses : kNoHouses);
    return chart;
}

// The UI texts the analysis reports print, as the shipped file has them.
inline void appendAnalysisUiTexts()
{
    for (const char* entry : {
             "PLH2 -/Солнце/Луна/Мерк./Венера/Марс/Юпитер/Сатурн/Уран/Нептун/Плутон/С.узел/Селена/Хирон/Прозерп/"
             "Лилит/Ю.узел/ASC/II/III/IC/V/VI/DSC/VIII/IX/MC/XI/XII",
             "NOB -/Солнце/Луна/Меркурий/Венера/Марс/Юпитер/Сатурн/Уран/Нептун/Плутон/Северный узел/Селена/Хирон/"
             "Прозерпина/Лилит/Южный узел/Асцендент/Куспид II дома/Куспид III дома/IC/Куспид V дома/"
             "Куспид VI дома/Десцендент/Куспид VIII дома/Куспид IX дома/MC/Куспид XI дома/Куспид XII дома/"
             "Вертекс/Парс Фортуны/Парс Марса-Сатурна",
             "ZOD Овен/Телец/Близнецы/Рак/Лев/Дева/Весы/Скорпион/Стрелец/Козерог/Водолей/Рыбы",
             "ZODp  Овне/ Тельце/ Близнецах/ Раке/ Льве/ Деве/ Весах/ Скорпионе/ Стрельце/ Козероге/ Водолее/ Рыбах",
             "DAK Структура гороскопа[2003]/Неподвижные звезды[2004]/Градусы зодиака[2008]/"
             "Тема детей в гороскопе[2009]/Таттвы[2011]/Достоинства и слабости планет[2061]",
             "dZ Для этого отчета нужна карта с домами",
             "tatvp Таттвы не рассчитываются для широт выше 66 градусов",
             "Dpl Положение планет",
             "NoSZ  Синтетический знак не определяется",
             "P10 Планет в деканах 1, 2, 3:",
             "PVZ  Планеты по возрастанию градуса в знаке:",
             "FD Фигура Джонса",
             "FIGD нет фигуры/Связка/Чаша/Локомотив/Разброс/Брызги/Качели/Ведро/Веер/Ведро с двойной ручкой",
             "AsK  Аспектные фигуры:",
             "P+-S Пл.      Плюс  Минус  Итого",
             "- ---------------------------",
             "TNP Купидон/Аид/Зевс/Кронос/Аполлон/Адмет/Вулкан/Посейдон",
             "ASw Фол[16]/Церера[17]/Паллада[18]/Юнона[19]/Веста[20]",
         }) {
        // Entries are added in list order, with each key at the start of its string.
        appendUiTextEntry(entry);
    }
}

}  // namespace kelm::testing
