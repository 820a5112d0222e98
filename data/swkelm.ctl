# Orbital elements of the eight transneptunian (Uranian) points.
# Source: the Witte/Sieggruen planets as refined by James Neely, in the file
# seorbel.txt of the Swiss Ephemeris (Astrodienst), entries 1-8. The elements
# there have epoch J1900 and equinox J1900 (JD 2415020.0), the epoch and
# mean ecliptic and equinox of 1900 that this file uses, so they are copied
# unchanged.
# slot  mean anomaly  semi-major axis  eccentricity  arg. of perihelion  node  inclination
#       (deg)         (AU)                           (deg)               (deg) (deg)
1  163.7409  40.99837  0.00460  171.4333  129.8325  1.0833   Cupido
2   27.6496  50.66744  0.00245  148.1796  161.3339  1.0500   Hades
3  165.1232  59.21436  0.00120  299.0440    0.0000  0.0000   Zeus
4  169.0193  64.81690  0.00305  208.8801    0.0000  0.0000   Kronos
5  138.0533  70.29949  0.00000    0.0000    0.0000  0.0000   Apollon
6  351.3350  73.62765  0.00000    0.0000    0.0000  0.0000   Admetos
7   55.8983  77.25568  0.00000    0.0000    0.0000  0.0000   Vulkanus
8  165.5163  83.66907  0.00000    0.0000    0.0000  0.0000   Poseidon
